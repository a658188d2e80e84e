-- Large record lists (format 1.3).
--
-- The unpaid records' index also carries the operator who entered them, so
-- the piece-work correction list (an operator's unpaid records, with the sums
-- of quantity and amount under it) is counted and summed from the index alone,
-- in one pass, without reading the records themselves. The wage sums of the
-- pay-out read the same index as before: the new column comes last.
drop index if exists ix_jjgzl_valid;
create index ix_jjgzl_valid on jjgzl(zgxh, gzrq, sl, dj, czr) where yxbz = true;

update version set ver = '1.3', memo = '当前格式的帐套(已付记录受保护，可撤销发放，大列表索引)';
