-- Reversing a pay batch paid by mistake (format 1.2).
--
-- A reversal makes the batch's records unpaid again (yxbz true, pc cleared)
-- and removes its pay-out rows, in one transaction, and leaves a row in
-- ffcxjl. The engine allows exactly that on a connection of this program
-- that has opened a reversal scope (jjgz_paid_reversal_allowed()); any other
-- change of a paid record stays refused. A batch whose year-month already has
-- a monthly table with the piece-class wages cannot lose its pay-out rows.

create table if not exists "ffcxjl" (
  "xh" integer primary key autoincrement,
  "pc" varchar(20) not null check(length("pc") <= 20),
  "ny" varchar(6) check(length("ny") <= 6),
  "czr" varchar(20) check(length("czr") <= 20),
  "cxsj" datetime not null,
  "rs" integer not null default 0,
  "jls" integer not null default 0,
  "jjgz" integer not null default 0,
  "jsgz" integer not null default 0,
  "kkjb" integer not null default 0,
  "yy" varchar(200) not null check(length(trim("yy")) > 0 and length("yy") <= 200)
);

-- The general refusal no longer covers the reversal's own change; that one
-- is checked by the *_paid_reversal triggers below.
drop trigger if exists jjgzl_paid_update;
create trigger jjgzl_paid_update before update on jjgzl
when old.yxbz = 0
 and not (new.pmdm is not old.pmdm
          and not exists (select 1 from pinming where dm = old.pmdm)
          and exists (select 1 from pinming where dm = new.pmdm)
          and new.xh is old.xh and new.zgxh is old.zgxh and new.jhdm is old.jhdm
          and new.gxdm is old.gxdm and new.cjdm is old.cjdm and new.gzrq is old.gzrq
          and new.lrrq is old.lrrq and new.sl is old.sl and new.dj is old.dj
          and new.yxbz is old.yxbz and new.czr is old.czr and new.sjgzxs is old.sjgzxs
          and new.bls is old.bls and new.pc is old.pc)
 and not (new.yxbz = 1 and new.pc is null
          and new.pmdm is old.pmdm
          and new.xh is old.xh and new.zgxh is old.zgxh and new.jhdm is old.jhdm
          and new.gxdm is old.gxdm and new.cjdm is old.cjdm and new.gzrq is old.gzrq
          and new.lrrq is old.lrrq and new.sl is old.sl and new.dj is old.dj
          and new.czr is old.czr and new.sjgzxs is old.sjgzxs and new.bls is old.bls)
begin
  select raise(abort, 'jjgz:paid-record');
end;

create trigger if not exists jjgzl_paid_reversal before update of yxbz, pc on jjgzl
when old.yxbz = 0 and new.yxbz = 1 and new.pc is null and not jjgz_paid_reversal_allowed()
begin
  select raise(abort, 'jjgz:paid-record');
end;

drop trigger if exists jsgzl_paid_update;
create trigger jsgzl_paid_update before update on jsgzl
when old.yxbz = 0
 and not (new.yxbz = 1 and new.pc is null
          and new.xh is old.xh and new.zgxh is old.zgxh and new.cjdm is old.cjdm
          and new.gzrq is old.gzrq and new.lrrq is old.lrrq and new.gzsj is old.gzsj
          and new.xsgz is old.xsgz and new.bz is old.bz and new.czr is old.czr)
begin
  select raise(abort, 'jjgz:paid-record');
end;

create trigger if not exists jsgzl_paid_reversal before update of yxbz, pc on jsgzl
when old.yxbz = 0 and new.yxbz = 1 and new.pc is null and not jjgz_paid_reversal_allowed()
begin
  select raise(abort, 'jjgz:paid-record');
end;

drop trigger if exists kkjb_paid_update;
create trigger kkjb_paid_update before update on kkjb
when old.yxbz = 0
 and not (new.yxbz = 1 and new.pc is null
          and new.xh is old.xh and new.zgxh is old.zgxh and new.cjdm is old.cjdm
          and new.gzrq is old.gzrq and new.lrrq is old.lrrq and new.je is old.je
          and new.bz is old.bz and new.czr is old.czr and new.lb is old.lb)
begin
  select raise(abort, 'jjgz:paid-record');
end;

create trigger if not exists kkjb_paid_reversal before update of yxbz, pc on kkjb
when old.yxbz = 0 and new.yxbz = 1 and new.pc is null and not jjgz_paid_reversal_allowed()
begin
  select raise(abort, 'jjgz:paid-record');
end;

-- Pay-out rows go only with a reversal, or where paid records may be deleted
-- (a new account set's copy cleared, the restore of an older backup).
create trigger if not exists sfgzb_batch_delete before delete on sfgzb
when not jjgz_paid_delete_allowed() and not jjgz_paid_reversal_allowed()
begin
  select raise(abort, 'jjgz:paid-record');
end;

create trigger if not exists sfgzb_batch_in_monthly before delete on sfgzb
when jjgz_paid_reversal_allowed()
 and exists (select 1 from ygzffb where ny = old.ny and gzxmdm in ('J00', 'J01', 'J02'))
begin
  select raise(abort, 'jjgz:batch-in-monthly');
end;

-- The command 撤销工资发放 and its grant: account_commands.sql.
update version set ver = '1.2', memo = '当前格式的帐套(已付记录受保护，可撤销发放)';
