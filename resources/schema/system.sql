-- The system database (db.mdb): the list of account sets and the working
-- tables that batch operations empty and refill. Shared by every account set.
create table zt (
  name varchar(50) check(length(name) <= 50),
  filename varchar(255) check(length(filename) <= 255),
  filepath varchar(255) check(length(filepath) <= 255),
  memo text
);

create table zgb (
  bh varchar(15) check(length(bh) <= 15),
  xm varchar(8) check(length(xm) <= 8),
  cjdm varchar(3) check(length(cjdm) <= 3)
);
create index ix_zgb on zgb(bh);

create table xzzgb (
  bh varchar(15) check(length(bh) <= 15),
  xm varchar(8) check(length(xm) <= 8),
  cjdm varchar(3) check(length(cjdm) <= 3),
  xh integer primary key autoincrement
);
create index ix_xzzgb_bh on xzzgb(bh);

create table gzb (
  bh varchar(15) check(length(bh) <= 15),
  xm varchar(8) check(length(xm) <= 8),
  cjdm varchar(3) check(length(cjdm) <= 3),
  jjgz integer,
  jsgz integer,
  kkjb integer
);

create table cjgz (
  "车间代码" varchar(3),
  "车间名称" varchar(20),
  "计件工资" integer,
  "计时工资" integer,
  "扣款加班" integer
);

create table errorworkplan (
  workplanid varchar(50),
  pmdm varchar(20),
  gxdm varchar(30),
  gxmc varchar(50),
  jhsl double,
  lrsl double,
  pm varchar(50)
);

create view v_wxzzgb as
select bh, xm, cjdm from zgb where bh not in (select bh from xzzgb where bh is not null) order by bh;

create view v_gzb as
select bh, xm, cjdm, jjgz as "计件工资", jsgz as "计时工资", kkjb as "扣款加班",
       coalesce(jjgz, 0) + coalesce(jsgz, 0) + coalesce(kkjb, 0) as "合计"
from gzb order by bh;

create view v_cjgz as
select "车间代码", "车间名称", "计件工资", "计时工资", "扣款加班",
       coalesce("计件工资", 0) + coalesce("计时工资", 0) + coalesce("扣款加班", 0) as "合计"
from cjgz;
