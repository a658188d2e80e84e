-- Withholding by hand and by screen (format 1.9): a fixed deduction item can
-- be a pre-tax deduction (专项扣除, the contributions of a factory that types
-- them), counted in the tax's special deduction instead of the income; the
-- screens of the employees' contribution bases and of the special additional
-- deductions.

alter table gzdmb add column zxkc boolean not null default 0 check(zxkc in (0, 1) and (zxkc = 0 or kk <> 0));

-- The command's name as format 1.8 gave it; 职工缴费基数 and its grant: account_commands.sql.
update modules set name = '专项附加扣除' where ActionName = 'ActionZxfjkc';

update version set ver = '1.9', memo = '当前格式的帐套(已付记录受保护，可撤销发放，大列表索引，工资项目受保护，发放记录只由工资发放写入，专项附加扣除，专项扣除项目)';
