-- Paid means paid for every statement (format 1.6).
--
-- * REPLACE, "insert or replace", "update or replace" and upserts remove a
--   row that holds the key they write without its delete triggers: a key held
--   by a paid record is refused before the engine looks for a conflict.
-- * Pay-out rows are never changed; the audit of the reversals and the
--   archive of paid records are never changed, and go only where paid
--   records may be deleted (a new account set's copy cleared, the restore of
--   an older backup).
-- * An employee with paid records or pay-out rows is neither deleted nor
--   renumbered but by the program's own cascade.

create trigger if not exists jjgzl_paid_key_insert before insert on jjgzl
when exists (select 1 from jjgzl where xh = new.xh and yxbz = 0)
begin
  select raise(abort, 'jjgz:paid-record');
end;
create trigger if not exists jjgzl_paid_key_update before update of xh on jjgzl
when new.xh is not old.xh and exists (select 1 from jjgzl where xh = new.xh and yxbz = 0)
begin
  select raise(abort, 'jjgz:paid-record');
end;
create trigger if not exists jsgzl_paid_key_insert before insert on jsgzl
when exists (select 1 from jsgzl where xh = new.xh and yxbz = 0)
begin
  select raise(abort, 'jjgz:paid-record');
end;
create trigger if not exists jsgzl_paid_key_update before update of xh on jsgzl
when new.xh is not old.xh and exists (select 1 from jsgzl where xh = new.xh and yxbz = 0)
begin
  select raise(abort, 'jjgz:paid-record');
end;
create trigger if not exists kkjb_paid_key_insert before insert on kkjb
when exists (select 1 from kkjb where xh = new.xh and yxbz = 0)
begin
  select raise(abort, 'jjgz:paid-record');
end;
create trigger if not exists kkjb_paid_key_update before update of xh on kkjb
when new.xh is not old.xh and exists (select 1 from kkjb where xh = new.xh and yxbz = 0)
begin
  select raise(abort, 'jjgz:paid-record');
end;

create trigger if not exists sfgzb_paid_update before update on sfgzb
begin
  select raise(abort, 'jjgz:paid-record');
end;

create trigger if not exists ffcxjl_update before update on ffcxjl
begin
  select raise(abort, 'jjgz:paid-record');
end;
create trigger if not exists ffcxjl_delete before delete on ffcxjl
when not jjgz_paid_delete_allowed()
begin
  select raise(abort, 'jjgz:paid-record');
end;

create trigger if not exists old_jjgzl_update before update on old_jjgzl
begin
  select raise(abort, 'jjgz:paid-record');
end;
create trigger if not exists old_jjgzl_delete before delete on old_jjgzl
when not jjgz_paid_delete_allowed()
begin
  select raise(abort, 'jjgz:paid-record');
end;
create trigger if not exists old_jsgzl_update before update on old_jsgzl
begin
  select raise(abort, 'jjgz:paid-record');
end;
create trigger if not exists old_jsgzl_delete before delete on old_jsgzl
when not jjgz_paid_delete_allowed()
begin
  select raise(abort, 'jjgz:paid-record');
end;
create trigger if not exists old_kkjb_update before update on old_kkjb
begin
  select raise(abort, 'jjgz:paid-record');
end;
create trigger if not exists old_kkjb_delete before delete on old_kkjb
when not jjgz_paid_delete_allowed()
begin
  select raise(abort, 'jjgz:paid-record');
end;

create trigger if not exists zgqk_paid_delete before delete on zgqk
when not jjgz_paid_delete_allowed()
 and (exists (select 1 from jjgzl where zgxh = old.xh and yxbz = 0)
      or exists (select 1 from jsgzl where zgxh = old.xh and yxbz = 0)
      or exists (select 1 from kkjb where zgxh = old.xh and yxbz = 0)
      or exists (select 1 from sfgzb where bh = old.bh))
begin
  select raise(abort, 'jjgz:paid-record');
end;
create trigger if not exists zgqk_paid_renumber before update of xh, bh on zgqk
when (new.xh is not old.xh
      and (exists (select 1 from jjgzl where zgxh = old.xh and yxbz = 0)
           or exists (select 1 from jsgzl where zgxh = old.xh and yxbz = 0)
           or exists (select 1 from kkjb where zgxh = old.xh and yxbz = 0)))
  or (new.bh is not old.bh and exists (select 1 from sfgzb where bh = old.bh))
begin
  select raise(abort, 'jjgz:paid-record');
end;
