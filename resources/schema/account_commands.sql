-- Commands that came after the shipped rows (account_data.sql), each held by
-- the administrator. Both engines run this file: a new account set after its
-- shipped rows, a file of an older format after its upgrade steps. Every row
-- is written only when missing, so the file can run on a set that has some.
-- actor: 0 administration and setup, 1 data entry, 2 queries.
insert into modules(ActionName, name, actor)
select c.column1, c.column2, c.column3
from (values ('ActionCxgzff', '撤销工资发放', 0),
             ('ActionZxfjkc', '专项附加扣除', 0),
             ('ActionGssz', '个人所得税设置', 0),
             ('ActionGsyk', '个人所得税扣缴表', 2),
             ('ActionZgjs', '职工缴费基数', 0)) as c
where not exists (select 1 from modules m where m.ActionName = c.column1);

insert into permission(empid, ActionName)
select 1, m.ActionName from modules m
where m.ActionName in ('ActionCxgzff', 'ActionZxfjkc', 'ActionGssz', 'ActionGsyk', 'ActionZgjs')
and not exists (select 1 from permission p where p.empid = 1 and p.ActionName = m.ActionName);
