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

insert into modules(ActionName, name, actor)
select 'ActionZxfjkc', '专项附加扣除导入', 0
where not exists (select 1 from modules where ActionName = 'ActionZxfjkc');
insert into permission(empid, ActionName)
select 1, 'ActionZxfjkc'
where not exists (select 1 from permission where empid = 1 and ActionName = 'ActionZxfjkc');

update version set ver = '1.8', memo = '当前格式的帐套(已付记录受保护，可撤销发放，大列表索引，工资项目受保护，发放记录只由工资发放写入，专项附加扣除)';
