-- Rows of the current format on a server, after the shipped rows
-- (account_data.sql) and the later commands (account_commands.sql): the
-- format, and the identity columns set past the rows given with their keys.
update version set ver = '1.9', memo = '当前格式的帐套(已付记录受保护，可撤销发放，大列表索引，工资项目受保护，发放记录只由工资发放写入，专项附加扣除，专项扣除项目)';

select jjgz_set_identities();
