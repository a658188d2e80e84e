-- Rows of the current format on a server, after the shipped rows
-- (account_data.sql): the reversal command held by the administrator, the
-- format, and the identity columns set past the rows given with their keys.
insert into modules(ActionName, name, actor)
select 'ActionCxgzff', '撤销工资发放', 0
where not exists (select 1 from modules where ActionName = 'ActionCxgzff');
insert into permission(empid, ActionName)
select 1, 'ActionCxgzff'
where not exists (select 1 from permission where empid = 1 and ActionName = 'ActionCxgzff');

insert into modules(ActionName, name, actor)
select 'ActionZxfjkc', '专项附加扣除', 0
where not exists (select 1 from modules where ActionName = 'ActionZxfjkc');
insert into permission(empid, ActionName)
select 1, 'ActionZxfjkc'
where not exists (select 1 from permission where empid = 1 and ActionName = 'ActionZxfjkc');
insert into modules(ActionName, name, actor)
select 'ActionGssz', '个人所得税设置', 0
where not exists (select 1 from modules where ActionName = 'ActionGssz');
insert into permission(empid, ActionName)
select 1, 'ActionGssz'
where not exists (select 1 from permission where empid = 1 and ActionName = 'ActionGssz');
insert into modules(ActionName, name, actor)
select 'ActionGsyk', '个人所得税扣缴表', 2
where not exists (select 1 from modules where ActionName = 'ActionGsyk');
insert into permission(empid, ActionName)
select 1, 'ActionGsyk'
where not exists (select 1 from permission where empid = 1 and ActionName = 'ActionGsyk');

insert into modules(ActionName, name, actor)
select 'ActionZgjs', '职工缴费基数', 0
where not exists (select 1 from modules where ActionName = 'ActionZgjs');
insert into permission(empid, ActionName)
select 1, 'ActionZgjs'
where not exists (select 1 from permission where empid = 1 and ActionName = 'ActionZgjs');

update version set ver = '1.9', memo = '当前格式的帐套(已付记录受保护，可撤销发放，大列表索引，工资项目受保护，发放记录只由工资发放写入，专项附加扣除，专项扣除项目)';

select jjgz_set_identities();
