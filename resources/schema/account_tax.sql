-- The special additional deductions of income tax (format 1.8): per
-- employee and month, the amounts of the seven categories as the factory
-- receives them, in ten-thousandths of a yuan; the command that imports them.

create table if not exists zxfjkc (
  zgbh varchar(15) not null check(length(zgbh) <= 15),
  ny varchar(6) not null check(length(ny) = 6),
  znjy integer not null default 0 check(znjy >= 0 and znjy <= 9000000000000000),
  yyezh integer not null default 0 check(yyezh >= 0 and yyezh <= 9000000000000000),
  sylr integer not null default 0 check(sylr >= 0 and sylr <= 9000000000000000),
  jxjy integer not null default 0 check(jxjy >= 0 and jxjy <= 9000000000000000),
  zfdklx integer not null default 0 check(zfdklx >= 0 and zfdklx <= 9000000000000000),
  zfzj integer not null default 0 check(zfzj >= 0 and zfzj <= 9000000000000000),
  dbyl integer not null default 0 check(dbyl >= 0 and dbyl <= 9000000000000000),
  primary key (zgbh, ny)
);

-- The withholding settings of the account set (one row): whether the monthly
-- table withholds, the personal rates in hundredths of a percent and the
-- city's limits of the contribution base (ten-thousandths; 0: none).
create table if not exists gssz (
  kcbz integer not null default 0 check(kcbz in (0, 1)),
  ylbl integer not null default 800 check(ylbl >= 0 and ylbl <= 10000),
  yibl integer not null default 200 check(yibl >= 0 and yibl <= 10000),
  sybl integer not null default 50 check(sybl >= 0 and sybl <= 10000),
  gjjbl integer not null default 500 check(gjjbl >= 500 and gjjbl <= 1200),
  jsxx integer not null default 0 check(jsxx >= 0),
  jssx integer not null default 0 check(jssx >= 0 and (jssx = 0 or jssx >= jsxx))
);
-- Each employee's contribution base (ten-thousandths) and whether he takes part.
create table if not exists zgjs (
  zgbh varchar(15) not null primary key check(length(zgbh) <= 15),
  jfjs integer not null default 0 check(jfjs >= 0 and jfjs <= 9000000000000000),
  cb integer not null default 1 check(cb in (0, 1))
);

-- The commands of the tax screens and their grants: account_commands.sql.
update version set ver = '1.8', memo = '当前格式的帐套(已付记录受保护，可撤销发放，大列表索引，工资项目受保护，发放记录只由工资发放写入，专项附加扣除)';
