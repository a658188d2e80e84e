-- Paid work records are fixed. The pay-out clears a record's valid flag
-- (yxbz) and stamps its pay batch; from then on the engine refuses every
-- change and every delete of the row, whichever program writes.
--
-- Narrow exceptions:
-- * A paid piece-work row follows a renamed product code (the cascade of
--   pinming.dm): only pmdm changes, and only to the product's new code.
-- * Deleting paid rows is allowed only on a connection of this program that
--   has opened a paid-record delete scope: the archive of paid records of
--   earlier years, the delete of an employee with his records, the restore
--   from an older backup and the clearing of a new account set's copy.
--   jjgz_paid_delete_allowed() exists on the program's connections only, so
--   another tool (the sqlite3 shell) cannot delete work records at all.
-- The refusal texts are keys the program turns into its own messages.

create trigger if not exists jjgzl_paid_update before update on jjgzl
when old.yxbz = 0
 and not (new.pmdm is not old.pmdm
          and not exists (select 1 from pinming where dm = old.pmdm)
          and exists (select 1 from pinming where dm = new.pmdm)
          and new.xh is old.xh and new.zgxh is old.zgxh and new.jhdm is old.jhdm
          and new.gxdm is old.gxdm and new.cjdm is old.cjdm and new.gzrq is old.gzrq
          and new.lrrq is old.lrrq and new.sl is old.sl and new.dj is old.dj
          and new.yxbz is old.yxbz and new.czr is old.czr and new.sjgzxs is old.sjgzxs
          and new.bls is old.bls and new.pc is old.pc)
begin
  select raise(abort, 'jjgz:paid-record');
end;

create trigger if not exists jjgzl_paid_delete before delete on jjgzl
when old.yxbz = 0 and not jjgz_paid_delete_allowed()
begin
  select raise(abort, 'jjgz:paid-record');
end;

create trigger if not exists jsgzl_paid_update before update on jsgzl
when old.yxbz = 0
begin
  select raise(abort, 'jjgz:paid-record');
end;

create trigger if not exists jsgzl_paid_delete before delete on jsgzl
when old.yxbz = 0 and not jjgz_paid_delete_allowed()
begin
  select raise(abort, 'jjgz:paid-record');
end;

create trigger if not exists kkjb_paid_update before update on kkjb
when old.yxbz = 0
begin
  select raise(abort, 'jjgz:paid-record');
end;

create trigger if not exists kkjb_paid_delete before delete on kkjb
when old.yxbz = 0 and not jjgz_paid_delete_allowed()
begin
  select raise(abort, 'jjgz:paid-record');
end;

-- An amount the money columns and their sums cannot hold exactly is refused
-- (9e15 ten-thousandths: 900,000,000,000 yuan).
create trigger if not exists jjgzl_amount_insert before insert on jjgzl
when abs(coalesce(new.sl, 0) * coalesce(new.dj, 0)) > 9.0e15
begin
  select raise(abort, 'jjgz:amount-range');
end;

create trigger if not exists jjgzl_amount_update before update of sl, dj on jjgzl
when abs(coalesce(new.sl, 0) * coalesce(new.dj, 0)) > 9.0e15
begin
  select raise(abort, 'jjgz:amount-range');
end;

create trigger if not exists jsgzl_amount_insert before insert on jsgzl
when abs(coalesce(new.gzsj, 0) * coalesce(new.xsgz, 0)) > 9.0e15
begin
  select raise(abort, 'jjgz:amount-range');
end;

create trigger if not exists jsgzl_amount_update before update of gzsj, xsgz on jsgzl
when abs(coalesce(new.gzsj, 0) * coalesce(new.xsgz, 0)) > 9.0e15
begin
  select raise(abort, 'jjgz:amount-range');
end;

create trigger if not exists kkjb_amount_insert before insert on kkjb
when abs(coalesce(new.je, 0)) > 9.0e15
begin
  select raise(abort, 'jjgz:amount-range');
end;

create trigger if not exists kkjb_amount_update before update of je on kkjb
when abs(coalesce(new.je, 0)) > 9.0e15
begin
  select raise(abort, 'jjgz:amount-range');
end;

-- Attendance exceptions count days or times: never below zero.
create trigger if not exists cqb_count_insert before insert on cqb
when new.ts < 0
begin
  select raise(abort, 'CHECK constraint failed: ts >= 0');
end;

create trigger if not exists cqb_count_update before update of ts on cqb
when new.ts < 0
begin
  select raise(abort, 'CHECK constraint failed: ts >= 0');
end;

-- The format this file now has.
update version set ver = '1.1', memo = '当前格式的帐套(已付记录受保护)';
