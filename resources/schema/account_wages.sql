-- Wage items and what leaves the program (format 1.6).
--
-- * A fixed wage names an item of the catalogue gzdmb and never one of the
--   pay-out sums J00-J02; an item employees hold cannot be deleted, and a new
--   code carries their rows along.
-- * The parameters of the work-age and attendance wages stay usable: counts
--   of months and days are whole numbers of at least 1, money at least 0.
-- * A monthly table records the pay batches it took its piece-class wages
--   from (ygzffpc); a reversal is refused only for those batches.
-- * A reversal keeps the pay-out rows it took away (cxsfgzb, beside ffcxjl).
-- * Every bank pay file written is recorded (yhdfjl) with the batches it paid
--   (yhdfpc), so that a batch is not sent to the bank twice unawares.
-- Rows an older file already holds are not checked here: the program lists
-- fixed wages of unknown items to the operator after the upgrade.

create trigger if not exists gdgz_item_insert before insert on gdgz
when new.gzxmdm in ('J00', 'J01', 'J02') or not exists (select 1 from gzdmb where dm = new.gzxmdm)
begin
  select raise(abort, 'jjgz:wage-item');
end;

create trigger if not exists gdgz_item_update before update of gzxmdm on gdgz
when new.gzxmdm in ('J00', 'J01', 'J02') or not exists (select 1 from gzdmb where dm = new.gzxmdm)
begin
  select raise(abort, 'jjgz:wage-item');
end;

create trigger if not exists gzdmb_item_delete before delete on gzdmb
when exists (select 1 from gdgz where gzxmdm = old.dm)
begin
  select raise(abort, 'jjgz:wage-item-held');
end;

create trigger if not exists gzdmb_item_rename after update of dm on gzdmb
when new.dm is not old.dm
begin
  update gdgz set gzxmdm = new.dm where gzxmdm = old.dm;
end;

create trigger if not exists glgzjsbf_value_insert before insert on glgzjsbf
when (new.id = 1 and (new.csz is null or new.csz < 1 or new.csz <> cast(new.csz as integer)))
  or (new.id = 2 and (new.csz is null or new.csz < 0))
begin
  select raise(abort, 'jjgz:wage-parameter');
end;

create trigger if not exists glgzjsbf_value_update before update of id, csz on glgzjsbf
when (new.id = 1 and (new.csz is null or new.csz < 1 or new.csz <> cast(new.csz as integer)))
  or (new.id = 2 and (new.csz is null or new.csz < 0))
begin
  select raise(abort, 'jjgz:wage-parameter');
end;

-- The days of full attendance and the four limits are counts; the pay per
-- day and the deduction per leave day are money.
create trigger if not exists kqgzjsbf_value_insert before insert on kqgzjsbf
when new.csz is null
  or (new.csmc in ('每月满勤天数', '请假每月累计超过规定天数（含），扣发全勤工资，这个天数是：',
                   '每月旷工达到一定次数，则扣发全勤工资，这个次数是：', '每月迟到达到一定次数，则扣发全勤工资，这个次数是：',
                   '每月早退达到一定次数，则扣发全勤工资，这个次数是：')
      and (new.csz < 1 or new.csz <> cast(new.csz as integer)))
  or new.csz < 0
begin
  select raise(abort, 'jjgz:wage-parameter');
end;

create trigger if not exists kqgzjsbf_value_update before update of csmc, csz on kqgzjsbf
when new.csz is null
  or (new.csmc in ('每月满勤天数', '请假每月累计超过规定天数（含），扣发全勤工资，这个天数是：',
                   '每月旷工达到一定次数，则扣发全勤工资，这个次数是：', '每月迟到达到一定次数，则扣发全勤工资，这个次数是：',
                   '每月早退达到一定次数，则扣发全勤工资，这个次数是：')
      and (new.csz < 1 or new.csz <> cast(new.csz as integer)))
  or new.csz < 0
begin
  select raise(abort, 'jjgz:wage-parameter');
end;

create table if not exists "ygzffpc" (
  "ny" varchar(6) not null check(length("ny") <= 6),
  "pc" varchar(20) not null check(length("pc") <= 20),
  primary key ("ny", "pc")
);
-- Tables made before: the batches of their month that exist now.
insert into ygzffpc(ny, pc)
select distinct s.ny, s.pc from sfgzb s
where s.ny is not null and s.pc is not null
  and exists (select 1 from ygzffb y where y.ny = s.ny and y.gzxmdm in ('J00', 'J01', 'J02'))
  and not exists (select 1 from ygzffpc p where p.ny = s.ny and p.pc = s.pc);

drop trigger if exists sfgzb_batch_in_monthly;
create trigger sfgzb_batch_in_monthly before delete on sfgzb
when jjgz_paid_reversal_allowed()
 and exists (select 1 from ygzffpc where pc = old.pc)
begin
  select raise(abort, 'jjgz:batch-in-monthly');
end;

create table if not exists "cxsfgzb" (
  "cxxh" integer not null references ffcxjl(xh),
  "bh" varchar(15) check(length("bh") <= 15),
  "xm" varchar(8) check(length("xm") <= 8),
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "jjgz" integer,
  "jsgz" integer,
  "kkjb" integer,
  "pc" varchar(20) check(length("pc") <= 20),
  "ny" varchar(6) check(length("ny") <= 6)
);
create index if not exists ix_cxsfgzb on cxsfgzb(cxxh, bh);

-- The evidence of a reversal is written by the reversal only and never changed.
create trigger if not exists cxsfgzb_insert before insert on cxsfgzb
when not jjgz_paid_reversal_allowed()
begin
  select raise(abort, 'jjgz:paid-record');
end;
create trigger if not exists cxsfgzb_update before update on cxsfgzb
begin
  select raise(abort, 'jjgz:paid-record');
end;
create trigger if not exists cxsfgzb_delete before delete on cxsfgzb
when not jjgz_paid_delete_allowed()
begin
  select raise(abort, 'jjgz:paid-record');
end;

create table if not exists "yhdfjl" (
  "xh" integer primary key autoincrement,
  "pc" varchar(20) check(length("pc") <= 20),
  "ny" varchar(6) check(length("ny") <= 6),
  "rs" integer not null default 0,
  "je" integer not null default 0,
  "sj" datetime not null,
  "czr" varchar(20) check(length("czr") <= 20),
  "wj" varchar(255) not null check(length("wj") <= 255),
  check(("pc" is null) <> ("ny" is null))
);
create table if not exists "yhdfpc" (
  "xh" integer not null references yhdfjl(xh),
  "pc" varchar(20) not null check(length("pc") <= 20),
  primary key ("xh", "pc")
);
create index if not exists ix_yhdfpc_pc on yhdfpc(pc);

-- A work ticket's rows show each record's amount with the precision it
-- carries (0.035 for 1 x 0.035), so that the ticket's total is their sum and
-- what the pay-out pays for them.
drop view if exists v_jjgzl2;
create view v_jjgzl2 as
select j.xh as "流水号", z.bh as "职工编号", z.xm as "姓名", j.cjdm as "车间代码",
       cast(strftime('%Y%m%d', j.gzrq) as integer) as "加工日期",
       j.jhdm as "生产计划代码", j.pmdm as "品名代码", p.mc as "品名",
       j.gxdm as "工序代码", w.name as "工序名称",
       j.sl as "数量", j.dj as "单价", j.sl * j.dj as "金额", j.yxbz as "有效标志", j.czr as "操作人",
       substr(j.gzrq, 1, 10) as "工作日期", coalesce(g.gxmc, w.name) as "工序",
       round(j.dj / 10000.0, 4) as "单价(元)", round(j.sl * j.dj / 10000.0, 4) as "金额(元)"
from jjgzl j join zgqk z on z.xh = j.zgxh
     left join pinming p on p.dm = j.pmdm
     left join workproc w on w.id = j.gxdm
     left join pmgx g on g.pmdm = j.pmdm and g.gxdm = j.gxdm;

update version set ver = '1.6', memo = '当前格式的帐套(已付记录受保护，可撤销发放，大列表索引，工资项目受保护)';
