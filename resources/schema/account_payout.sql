-- Pay-out rows come only from the pay-out (format 1.7): no other statement
-- adds one, but where paid records may be deleted and written back (a new
-- account set's copy, the restore of a backup).

create trigger if not exists sfgzb_insert before insert on sfgzb
when not jjgz_payout_allowed() and not jjgz_paid_delete_allowed()
begin
  select raise(abort, 'jjgz:paid-record');
end;

update version set ver = '1.7', memo = '当前格式的帐套(已付记录受保护，可撤销发放，大列表索引，工资项目受保护，发放记录只由工资发放写入)';
