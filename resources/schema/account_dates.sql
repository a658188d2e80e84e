-- Lists filtered by a month (format 1.4).
--
-- The work-date index also carries the employee, the product, the quantity
-- and the price, so that the records of a month (the piece-work query's usual
-- filter) are counted, summed and sorted by the employee's name from the index
-- alone, without reading the records themselves. The pay-out changes none of
-- these columns, so it does not touch this index.
drop index if exists ix_jjgzl_gzrq;
create index ix_jjgzl_gzrq on jjgzl(gzrq, zgxh, pmdm, sl, dj);

update version set ver = '1.4';
