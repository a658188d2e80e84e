-- Commands that came after the shipped rows (account_data.sql), each held by
-- the administrator. Both engines run this file: a new account set after its
-- shipped rows, a file of an older format after its upgrade steps. Every row
-- is written only when missing, so the file can run on a set that has some.
-- actor: 0 administration and setup, 1 data entry, 2 queries.
insert into modules(ActionName, name, actor)
select 'ActionCxgzff', '撤销工资发放', 0
where not exists (select 1 from modules where ActionName = 'ActionCxgzff');
insert into modules(ActionName, name, actor)
select 'ActionZxfjkc', '专项附加扣除', 0
where not exists (select 1 from modules where ActionName = 'ActionZxfjkc');
insert into modules(ActionName, name, actor)
select 'ActionGssz', '个人所得税设置', 0
where not exists (select 1 from modules where ActionName = 'ActionGssz');
insert into modules(ActionName, name, actor)
select 'ActionGsyk', '个人所得税扣缴表', 2
where not exists (select 1 from modules where ActionName = 'ActionGsyk');
insert into modules(ActionName, name, actor)
select 'ActionZgjs', '职工缴费基数', 0
where not exists (select 1 from modules where ActionName = 'ActionZgjs');

insert into permission(empid, ActionName)
select 1, m.ActionName from modules m
where m.ActionName in ('ActionCxgzff', 'ActionZxfjkc', 'ActionGssz', 'ActionGsyk', 'ActionZgjs')
and not exists (select 1 from permission p where p.empid = 1 and p.ActionName = m.ActionName);
