-- The employee selection (zgb candidates, xzzgb selected), the budget (gzb),
-- the workshop statistic (cjgz) and the plan check's list (errorworkplan)
-- belong to one running program: each connection to the system
-- database gets its own copies as temporary tables, which hide the shared
-- tables of the same names for every statement of that program. Another
-- program, or another run of the command-line tool, never sees or changes
-- them. The views over them are made again beside them.
create temp table zgb (
  bh varchar(15) check(length(bh) <= 15),
  xm varchar(8) check(length(xm) <= 8),
  cjdm varchar(3) check(length(cjdm) <= 3)
);
create index temp.ix_private_zgb on zgb(bh);

create temp table xzzgb (
  bh varchar(15) check(length(bh) <= 15),
  xm varchar(8) check(length(xm) <= 8),
  cjdm varchar(3) check(length(cjdm) <= 3),
  xh integer primary key autoincrement
);
create index temp.ix_private_xzzgb_bh on xzzgb(bh);

create temp table gzb (
  bh varchar(15) check(length(bh) <= 15),
  xm varchar(8) check(length(xm) <= 8),
  cjdm varchar(3) check(length(cjdm) <= 3),
  jjgz integer,
  jsgz integer,
  kkjb integer
);

create temp view v_wxzzgb as
select bh, xm, cjdm from temp.zgb where bh not in (select bh from temp.xzzgb where bh is not null) order by bh;

create temp view v_gzb as
select bh, xm, cjdm, jjgz as "计件工资", jsgz as "计时工资", kkjb as "扣款加班",
       coalesce(jjgz, 0) + coalesce(jsgz, 0) + coalesce(kkjb, 0) as "合计"
from temp.gzb order by bh;

create temp table cjgz (
  "车间代码" varchar(3),
  "车间名称" varchar(20),
  "计件工资" integer,
  "计时工资" integer,
  "扣款加班" integer
);

create temp table errorworkplan (
  workplanid varchar(50),
  pmdm varchar(20),
  gxdm varchar(30),
  gxmc varchar(50),
  jhsl double,
  lrsl double,
  pm varchar(50)
);

create temp view v_cjgz as
select "车间代码", "车间名称", "计件工资", "计时工资", "扣款加班",
       coalesce("计件工资", 0) + coalesce("计时工资", 0) + coalesce("扣款加班", 0) as "合计"
from temp.cjgz;
