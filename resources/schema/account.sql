-- The account database: one file per account set (帐套). Money columns hold
-- integer ten-thousandths of a yuan; date-times hold 'yyyy-MM-dd HH:mm:ss' text;
-- yes-no columns hold 0/1. Text columns carry their width as a check, as the
-- original file format refused over-long texts.

create table "account" (
  "name" varchar(50) check(length("name") <= 50),
  "memo" text
);

create table "version" (
  "ver" varchar(20) check(length("ver") <= 20),
  "memo" text
);

create table "company" (
  "name" varchar(50) check(length("name") <= 50),
  "short_name" varchar(50) check(length("short_name") <= 50),
  "address" varchar(50) check(length("address") <= 50),
  "tel" varchar(50) check(length("tel") <= 50),
  "fax" varchar(50) check(length("fax") <= 50),
  "manager" varchar(50) check(length("manager") <= 50),
  "account" varchar(50) check(length("account") <= 50),
  "picture" blob
);

create table "bumen" (
  "bm" integer not null primary key,
  "mc" varchar(20) check(length("mc") <= 20)
);

create table "czy" (
  "bm" integer primary key autoincrement,
  "xm" varchar(8) check(length("xm") <= 8),
  "kl" varchar(255) check(length("kl") <= 255),
  "bumen" integer
);

create table "modules" (
  "ActionName" varchar(20) not null unique check(length("ActionName") <= 20),
  "name" varchar(50) check(length("name") <= 50),
  "actor" integer
);

create table "permission" (
  "empid" integer,
  "ActionName" varchar(20) check(length("ActionName") <= 20)
);

create table "backup" (
  "backuppath" varchar(255) check(length("backuppath") <= 255),
  "auto" boolean default 0
);

create table "chejian" (
  "dm" varchar(3) not null primary key check(length("dm") <= 3),
  "mc" varchar(20) check(length("mc") <= 20),
  "fzr" varchar(8) check(length("fzr") <= 8),
  "bz" varchar(50) check(length("bz") <= 50)
);

create table "pinming" (
  "dm" varchar(20) not null primary key check(length("dm") <= 20),
  "mc" varchar(50) check(length("mc") <= 50),
  "jldw" varchar(12) check(length("jldw") <= 12),
  "dj" integer,
  "bz" varchar(50) check(length("bz") <= 50)
);

create table "pmgx" (
  "id" integer primary key autoincrement,
  "pmdm" varchar(20) not null references pinming(dm) on delete cascade on update cascade check(length("pmdm") <= 20),
  "gxdm" varchar(30) not null check(length("gxdm") <= 30),
  "gxmc" varchar(50) check(length("gxmc") <= 50),
  "dj" integer,
  "mrbzgzl" double,
  unique(pmdm, gxdm)
);

create table "workproc" (
  "id" varchar(30) not null primary key check(length("id") <= 30),
  "name" varchar(50) check(length("name") <= 50),
  "ckdj" integer
);

create table "plan" (
  "id" varchar(50) not null primary key check(length("id") <= 50),
  "rq" varchar(8) check(length("rq") <= 8),
  "dep_id" varchar(3) check(length("dep_id") <= 3),
  "bz" text,
  "finished" boolean not null default 0
);

create table "workplan" (
  "id" varchar(50) not null check(length("id") <= 50),
  "pmdm" varchar(20) not null check(length("pmdm") <= 20),
  "amount" double,
  "memo" text,
  "finished" boolean not null default 0,
  "makedate" datetime not null default (strftime('%Y-%m-%d %H:%M:%S','now','localtime')),
  unique(id, pmdm)
);

create table "zgqk" (
  "xh" integer primary key autoincrement,
  "bh" varchar(15) not null unique check(length("bh") <= 15),
  "xm" varchar(8) not null check(length("xm") <= 8),
  "xb" varchar(2) check(length("xb") <= 2),
  "sr" datetime,
  "sfzh" varchar(18) check(length("sfzh") <= 18),
  "jtzz" varchar(50) check(length("jtzz") <= 50),
  "gddh" varchar(20) check(length("gddh") <= 20),
  "yddh" varchar(20) check(length("yddh") <= 20),
  "yb" varchar(6) check(length("yb") <= 6),
  "gzsj" datetime,
  "mz" varchar(3) check(length("mz") <= 3),
  "zt" varchar(6) default '在职' check(length("zt") <= 6),
  "bz" text,
  "photo" blob,
  "czr" varchar(8) check(length("czr") <= 8),
  "cjdm" varchar(3) references chejian(dm) on update cascade check(length("cjdm") <= 3),
  "jg" varchar(3) references jg(id) on update cascade check(length("jg") <= 3),
  "shbxhm" varchar(30) check(length("shbxhm") <= 30),
  "gwgz" varchar(3) references gwgz(id) on update cascade check(length("gwgz") <= 3),
  "xykh" varchar(30) check(length("xykh") <= 30),
  "bank" varchar(3) references bank(id) on update cascade check(length("bank") <= 3)
);

create table "bank" (
  "id" varchar(3) not null primary key check(length("id") <= 3),
  "name" varchar(50) check(length("name") <= 50)
);

create table "gwgz" (
  "id" varchar(3) not null primary key check(length("id") <= 3),
  "name" varchar(50) check(length("name") <= 50),
  "gx" varchar(30) check(length("gx") <= 30)
);

create table "jg" (
  "id" varchar(3) not null primary key check(length("id") <= 3),
  "name" varchar(10) check(length("name") <= 10)
);

create table "mz" (
  "id" varchar(3) not null primary key check(length("id") <= 3),
  "name" varchar(10) check(length("name") <= 10)
);

create table "jjgzl" (
  "xh" integer primary key autoincrement,
  "zgxh" integer not null references zgqk(xh) on delete cascade,
  "jhdm" varchar(50) check(length("jhdm") <= 50),
  "pmdm" varchar(20) references pinming(dm) on update cascade check(length("pmdm") <= 20),
  "gxdm" varchar(30) check(length("gxdm") <= 30),
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "gzrq" datetime,
  "lrrq" datetime not null default (strftime('%Y-%m-%d %H:%M:%S','now','localtime')),
  "sl" double,
  "dj" integer,
  "yxbz" boolean not null default 1,
  "czr" varchar(8) check(length("czr") <= 8),
  "sjgzxs" double,
  "bls" double default 0,
  "pc" varchar(10) check(length("pc") <= 10)
);

create table "jsgzl" (
  "xh" integer primary key autoincrement,
  "zgxh" integer not null references zgqk(xh) on delete cascade,
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "gzrq" datetime,
  "gzsj" double,
  "xsgz" integer,
  "bz" varchar(50) check(length("bz") <= 50),
  "czr" varchar(8) check(length("czr") <= 8),
  "lrrq" datetime not null default (strftime('%Y-%m-%d %H:%M:%S','now','localtime')),
  "yxbz" boolean not null default 1,
  "pc" varchar(10) check(length("pc") <= 10)
);

create table "kkjb" (
  "xh" integer primary key autoincrement,
  "zgxh" integer not null references zgqk(xh) on delete cascade,
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "gzrq" datetime,
  "je" integer,
  "bz" text,
  "czr" varchar(8) check(length("czr") <= 8),
  "lrrq" datetime not null default (strftime('%Y-%m-%d %H:%M:%S','now','localtime')),
  "yxbz" boolean not null default 1,
  "lb" varchar(3) check(length("lb") <= 3),
  "pc" varchar(10) check(length("pc") <= 10)
);

create table "old_jjgzl" (
  "xh" integer primary key,
  "zgxh" integer,
  "jhdm" varchar(50) check(length("jhdm") <= 50),
  "pmdm" varchar(20) check(length("pmdm") <= 20),
  "gxdm" varchar(30) check(length("gxdm") <= 30),
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "gzrq" datetime,
  "lrrq" datetime,
  "sl" double,
  "dj" integer,
  "yxbz" boolean,
  "czr" varchar(8) check(length("czr") <= 8),
  "sjgzxs" double,
  "bls" double,
  "pc" varchar(10) check(length("pc") <= 10)
);

create table "old_jsgzl" (
  "xh" integer primary key,
  "zgxh" integer,
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "gzrq" datetime,
  "gzsj" double,
  "xsgz" integer,
  "bz" varchar(50) check(length("bz") <= 50),
  "czr" varchar(8) check(length("czr") <= 8),
  "lrrq" datetime,
  "yxbz" boolean,
  "pc" varchar(10) check(length("pc") <= 10)
);

create table "old_kkjb" (
  "xh" integer primary key,
  "zgxh" integer,
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "gzrq" datetime,
  "je" integer,
  "bz" text,
  "czr" varchar(8) check(length("czr") <= 8),
  "lrrq" datetime,
  "yxbz" boolean,
  "lb" varchar(3) check(length("lb") <= 3),
  "pc" varchar(10) check(length("pc") <= 10)
);

create table "cqb" (
  "zgbh" varchar(15) check(length("zgbh") <= 15),
  "rq" datetime,
  "lx" varchar(50) check(length("lx") <= 50),
  "ts" smallint,
  "pc" varchar(20) check(length("pc") <= 20)
);

create table "sfgzb" (
  "bh" varchar(15) check(length("bh") <= 15),
  "xm" varchar(8) check(length("xm") <= 8),
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "jjgz" integer,
  "jsgz" integer,
  "kkjb" integer,
  "pc" varchar(20) check(length("pc") <= 20),
  "ny" varchar(6) check(length("ny") <= 6)
);

create table "ygzffb" (
  "zgbh" varchar(15) check(length("zgbh") <= 15),
  "xm" varchar(8) check(length("xm") <= 8),
  "gzxmdm" varchar(3) check(length("gzxmdm") <= 3),
  "je" integer,
  "ny" varchar(6) check(length("ny") <= 6)
);

create table "nygzdmb" (
  "dm" varchar(3) check(length("dm") <= 3),
  "mc" varchar(50) check(length("mc") <= 50),
  "ny" varchar(6) check(length("ny") <= 6)
);

create table "gzdmb" (
  "dm" varchar(3) not null primary key check(length("dm") <= 3),
  "mc" varchar(50) check(length("mc") <= 50),
  "kk" boolean not null default 0,
  "autocal" boolean not null default 0,
  "jsffdm" varchar(50) check(length("jsffdm") <= 50)
);

create table "gdgz" (
  "zgbh" varchar(15) not null check(length("zgbh") <= 15),
  "gzxmdm" varchar(3) not null check(length("gzxmdm") <= 3),
  "je" integer,
  "auto" boolean default 0,
  "autoway" varchar(3) check(length("autoway") <= 3),
  "YearEndDouble" boolean default 0,
  "DoubleMonth" smallint,
  "multi" smallint,
  "yxbz" boolean default 1,
  unique(zgbh, gzxmdm)
);

create table "jsff" (
  "id" integer primary key autoincrement,
  "mc" varchar(50) check(length("mc") <= 50),
  "ms1" varchar(255) check(length("ms1") <= 255),
  "cs1" double
);

create table "gzjsff" (
  "id" integer not null primary key,
  "options" varchar(50) check(length("options") <= 50),
  "options_values" boolean default 0,
  "parameter1" double,
  "memos" text
);

create table "glgzjsbf" (
  "id" integer primary key autoincrement,
  "csmc" varchar(50) check(length("csmc") <= 50),
  "csz" integer
);

create table "kqgzjsbf" (
  "id" integer primary key autoincrement,
  "csmc" varchar(50) check(length("csmc") <= 50),
  "csz" double
);

create table "WorkAgeSalary" (
  "StartWorkAge" smallint,
  "EndWorkAge" smallint,
  "WorkAgeSalary" integer
);

create table "jjgzhsff" (
  "id" integer primary key autoincrement,
  "ff" varchar(50) check(length("ff") <= 50),
  "xz" boolean default 0,
  "sm" text
);

create table "工序属性表" (
  "ID" integer primary key autoincrement,
  "属性名称" varchar(100) check(length("属性名称") <= 100)
);

create table "计件工作量属性" (
  "名称" varchar(50) check(length("名称") <= 50),
  "类型" varchar(10) check(类型 is null or 类型 in ('文本','数字')) check(length("类型") <= 10)
);

create table "lywp" (
  "id" integer primary key autoincrement,
  "mc" varchar(50) check(length("mc") <= 50),
  "sl" double,
  "bz" text
);

-- Indexes serving the sums and look-ups of the program's statements.
-- The unpaid records of an employee, for the wage sums: a partial index, so a
-- settlement only removes entries from it and never moves them.
create index ix_jjgzl_valid on jjgzl(zgxh, gzrq, sl, dj) where yxbz = true;
create index ix_jjgzl_zg on jjgzl(zgxh);
create index ix_jjgzl_plan on jjgzl(jhdm, pmdm, gxdm, sl);
create index ix_jjgzl_gzrq on jjgzl(gzrq);
create index ix_jjgzl_lrrq on jjgzl(lrrq);

create index ix_jsgzl_valid on jsgzl(zgxh, gzrq, gzsj, xsgz) where yxbz = true;
create index ix_jsgzl_zg on jsgzl(zgxh);
create index ix_jsgzl_gzrq on jsgzl(gzrq);
create index ix_kkjb_valid on kkjb(zgxh, gzrq, je) where yxbz = true;
create index ix_kkjb_zg on kkjb(zgxh);
create index ix_kkjb_gzrq on kkjb(gzrq);
create index ix_zgqk_cjdm on zgqk(cjdm, bh);
create index ix_czy_xm on czy(xm);
create index ix_permission on permission(empid, ActionName);
create index ix_cqb on cqb(zgbh, rq);
create index ix_sfgzb_pc on sfgzb(pc);
create index ix_sfgzb_ny on sfgzb(ny, bh);
create index ix_ygzffb on ygzffb(ny, zgbh, gzxmdm);
create index ix_nygzdmb on nygzdmb(ny, dm);

-- Views: the Chinese column names are part of the schema.
create view v_jjgzl as
select j.xh as "流水号", j.zgxh as zgxh, z.bh as "职工编号", z.xm as "姓名",
       j.jhdm as "生产计划代码", j.pmdm as "品名代码", j.gxdm as "工序代码", j.cjdm as "车间代码",
       j.sl as "数量", j.dj as "单价", j.sl * j.dj as "金额", j.yxbz as "有效标志", j.czr as "操作人",
       j.gzrq as "加工日期", j.lrrq as "录入日期", j.bls as "其中不良数",
       (select g.mrbzgzl from pmgx g where g.pmdm = j.pmdm and g.gxdm = j.gxdm) as "目标工作量"
from jjgzl j join zgqk z on z.xh = j.zgxh;

create view v_jjgzl1 as
select v.*, p.mc as "品名"
from v_jjgzl v left join pinming p on p.dm = v."品名代码";

create view v_jjgzl2 as
select j.xh as "流水号", z.bh as "职工编号", z.xm as "姓名", j.cjdm as "车间代码",
       cast(strftime('%Y%m%d', j.gzrq) as integer) as "加工日期",
       j.jhdm as "生产计划代码", j.pmdm as "品名代码", p.mc as "品名",
       j.gxdm as "工序代码", w.name as "工序名称",
       j.sl as "数量", j.dj as "单价", j.sl * j.dj as "金额", j.yxbz as "有效标志", j.czr as "操作人",
       substr(j.gzrq, 1, 10) as "工作日期", coalesce(g.gxmc, w.name) as "工序",
       round(j.dj / 10000.0, 4) as "单价(元)", round(j.sl * j.dj / 10000.0, 2) as "金额(元)"
from jjgzl j join zgqk z on z.xh = j.zgxh
     left join pinming p on p.dm = j.pmdm
     left join workproc w on w.id = j.gxdm
     left join pmgx g on g.pmdm = j.pmdm and g.gxdm = j.gxdm;

create view v_jjgzhj as
select z.bh as "职工编号", z.xm as "姓名", j.cjdm as "车间代码", sum(j.sl * j.dj) as "工资合计"
from jjgzl j join zgqk z on z.xh = j.zgxh
where j.yxbz = 1
group by z.bh, z.xm, j.cjdm;

create view v_jsgzl as
select j.xh as "流水号", z.bh as "职工编号", z.xm as "姓名", j.cjdm as "车间代码",
       j.gzrq as gzrq, j.lrrq as lrrq, j.gzsj as "工作小时数", j.xsgz as "小时工资",
       j.yxbz as "有效标志", j.bz as "备注", j.czr as "操作人",
       j.gzrq as "加工日期", j.lrrq as "录入日期", j.zgxh as zgxh
from jsgzl j join zgqk z on z.xh = j.zgxh;

create view v_kkjb as
select k.xh as "流水号", z.bh as "职工编号", z.xm as "姓名", k.cjdm as "车间代码",
       k.gzrq as gzrq, k.lrrq as lrrq, k.je as "金额", k.yxbz as "有效标志", k.bz as "备注",
       k.czr as "操作人", k.gzrq as "工作日期", k.lrrq as "录入日期", k.zgxh as zgxh
from kkjb k join zgqk z on z.xh = k.zgxh;

create view v_sfgzb as
select bh as "编号", xm as "姓名", cjdm as "车间代码", jjgz as "计件工资", jsgz as "计时工资",
       kkjb as "扣款加班", coalesce(jjgz, 0) + coalesce(jsgz, 0) + coalesce(kkjb, 0) as "合计",
       '' as "领取人", pc as "批次"
from sfgzb;

create view v_zgqk as
select z.bh as "职工编号", z.xm as "姓名", z.xb as "性别", z.sr as "出生日期", z.sfzh as "身份证号",
       c.mc as "车间名称", z.zt as "状态", z.gddh as "电话", z.yddh as "手机", z.jtzz as "家庭住址",
       z.yb as "邮编", z.gzsj as "聘用时间", z.shbxhm as "社会保险号码", z.gwgz as "岗位工种代码",
       z.xykh as "信用卡号", g.name as "岗位工种", b.name as "开户银行", m.name as "民族",
       j.name as "籍贯", z.bz as "备注", z.cjdm as "车间代码", z.photo as "照片", z.bank as "银行代码",
       z.mz as "民族代码", z.jg as "籍贯代码", z.xh as xh
from zgqk z
     left join chejian c on c.dm = z.cjdm
     left join gwgz g on g.id = z.gwgz
     left join bank b on b.id = z.bank
     left join mz m on m.id = z.mz
     left join jg j on j.id = z.jg;

create view view_czy as
select c.xm as xm, b.mc as mc, c.bm as bm
from czy c left join bumen b on b.bm = c.bumen;

create view v_pmgx as
select p.dm as "品名代码", p.mc as "品名", p.jldw as "计量单位", g.gxdm as "工序代码",
       g.gxmc as "工序名称", g.dj as "标准工价", g.mrbzgzl as "目标工作量"
from pinming p join pmgx g on g.pmdm = p.dm;

create view v_pmgzl as
select j.pmdm as "品名代码", p.mc as mc, j.gxdm as "工序代码", j.sl as "数量", j.sl * j.dj as "金额",
       j.gzrq as "加工日期", j.yxbz as "有效标志"
from jjgzl j left join pinming p on p.dm = j.pmdm;

create view v_plan as
select p.id as id, p.rq as "日期", c.mc as "部门", p.bz as "备注", p.finished as "完成"
from plan p left join chejian c on c.dm = p.dep_id;

create view v_jjgz1_tj2 as
select w.id as jhdm, w.pmdm as pmdm, g.gxdm as gxdm,
       coalesce((select sum(j.sl) from jjgzl j
                 where j.jhdm = w.id and j.pmdm = w.pmdm and j.gxdm = g.gxdm), 0) as "完成数量",
       w.amount as "计划数量",
       iif(w.amount is null or w.amount = 0, null,
           round(coalesce((select sum(j.sl) from jjgzl j
                           where j.jhdm = w.id and j.pmdm = w.pmdm and j.gxdm = g.gxdm), 0)
                 * 100.0 / w.amount, 2)) as "完成百分比"
from workplan w join pmgx g on g.pmdm = w.pmdm;

-- The employee, time-work and deduction views are edited directly by their
-- screens: these triggers write the base tables.
create trigger v_zgqk_insert instead of insert on v_zgqk
begin
  insert into zgqk(bh, xm, xb, sr, sfzh, zt, gddh, yddh, jtzz, yb, gzsj, shbxhm, gwgz, xykh, bz, cjdm,
                   photo, bank, mz, jg)
  values (new."职工编号", new."姓名", new."性别", new."出生日期", new."身份证号", coalesce(new."状态", '在职'),
          new."电话", new."手机", new."家庭住址", new."邮编", new."聘用时间", new."社会保险号码",
          new."岗位工种代码", new."信用卡号", new."备注", new."车间代码", new."照片", new."银行代码",
          new."民族代码", new."籍贯代码");
end;

create trigger v_zgqk_update instead of update on v_zgqk
begin
  update zgqk set bh = new."职工编号", xm = new."姓名", xb = new."性别", sr = new."出生日期",
         sfzh = new."身份证号", zt = new."状态", gddh = new."电话", yddh = new."手机",
         jtzz = new."家庭住址", yb = new."邮编", gzsj = new."聘用时间", shbxhm = new."社会保险号码",
         gwgz = new."岗位工种代码", xykh = new."信用卡号", bz = new."备注", cjdm = new."车间代码",
         photo = new."照片", bank = new."银行代码", mz = new."民族代码", jg = new."籍贯代码"
  where xh = old.xh;
end;

create trigger v_zgqk_delete instead of delete on v_zgqk
begin
  delete from zgqk where xh = old.xh;
end;

create trigger v_jsgzl_update instead of update on v_jsgzl
begin
  update jsgzl set cjdm = new."车间代码",
         gzrq = iif(new."加工日期" is not old."加工日期", new."加工日期", new.gzrq),
         lrrq = iif(new."录入日期" is not old."录入日期", new."录入日期", new.lrrq),
         gzsj = new."工作小时数", xsgz = new."小时工资", yxbz = new."有效标志", bz = new."备注",
         czr = new."操作人"
  where xh = old."流水号";
end;

create trigger v_jsgzl_delete instead of delete on v_jsgzl
begin
  delete from jsgzl where xh = old."流水号";
end;

create trigger v_kkjb_update instead of update on v_kkjb
begin
  update kkjb set cjdm = new."车间代码",
         gzrq = iif(new."工作日期" is not old."工作日期", new."工作日期", new.gzrq),
         lrrq = iif(new."录入日期" is not old."录入日期", new."录入日期", new.lrrq),
         je = new."金额", yxbz = new."有效标志", bz = new."备注", czr = new."操作人"
  where xh = old."流水号";
end;

create trigger v_kkjb_delete instead of delete on v_kkjb
begin
  delete from kkjb where xh = old."流水号";
end;
