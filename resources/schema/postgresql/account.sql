-- The account database on a PostgreSQL server: one database per account set
-- (帐套), the same tables, columns, keys, defaults, checks, views and
-- refusals as the account file. Money columns hold bigint ten-thousandths of
-- a yuan; date-times hold 'yyyy-MM-dd HH:mm:ss' text; yes-no columns hold 0/1.
-- Text columns carry their width as a check, as the original file format
-- refused over-long texts. Mixed-case names are written unquoted: the server
-- folds them to lower case, and the program's statements name them either way.

-- The program's own functions come before the server's built-in ones of the
-- same name (now(), round()), here and on every later connection.
set search_path = public, pg_catalog;
do $$ begin
  execute format('alter database %I set search_path = public, pg_catalog', current_database());
end $$;

-- year(), month(), day() of a stored date-time text; null for anything else.
create function year(t text) returns integer language sql immutable
as $$ select case when t ~ '^[0-9]{4}' then substr(t, 1, 4)::integer end $$;
create function month(t text) returns integer language sql immutable
as $$ select case when t ~ '^.{5}[0-9]{2}' then substr(t, 6, 2)::integer end $$;
create function day(t text) returns integer language sql immutable
as $$ select case when t ~ '^.{8}[0-9]{2}' then substr(t, 9, 2)::integer end $$;
-- The local date-time as stored text.
create function now() returns varchar language sql stable
as $$ select to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')::varchar $$;
-- Yes-no columns hold 0/1 (smallint), and the program's statements compare
-- them with true and false, as the file's engine allows.
create function jjgz_flag_eq(smallint, boolean) returns boolean language sql immutable
as $$ select $1 = $2::integer $$;
create function jjgz_flag_ne(smallint, boolean) returns boolean language sql immutable
as $$ select $1 <> $2::integer $$;
create operator = (leftarg = smallint, rightarg = boolean, function = jjgz_flag_eq, negator = <>);
create operator <> (leftarg = smallint, rightarg = boolean, function = jjgz_flag_ne, negator = =);

-- iif() and round() of a double as the program's statements use them.
create function iif(c boolean, a anycompatible, b anycompatible) returns anycompatible language sql immutable
as $$ select case when c then a else b end $$;
create function round(v double precision, digits integer) returns double precision language sql immutable
as $$ select pg_catalog.round(v::numeric, digits)::double precision $$;

-- The scopes of this program's connections (set local inside the
-- transaction): deleting paid records (the archive of earlier years, the
-- delete of an employee with his records, the restore from an older backup,
-- the clearing of a new account set's copy) and reversing a pay batch.
-- Sets every identity column past the keys of the rows given with their keys
-- (the shipped rows, the rows of an account set copied to the server).
create function jjgz_set_identities() returns void language plpgsql as $$
declare c record;
begin
  for c in select table_name, column_name from information_schema.columns
           where table_schema = 'public' and is_identity = 'YES' loop
    execute format('select setval(pg_get_serial_sequence(%L, %L), coalesce((select max(%I) from %I), 0) + 1, false)',
                   c.table_name, c.column_name, c.column_name, c.table_name);
  end loop;
end $$;

-- The scopes are rows of jjgz_scopes, written only by jjgz_open_scope(): it
-- runs as the account set's owner (the administration role), and opens a
-- scope for a connection of the owner, or for an operator who proves his
-- password and holds the scope's command. The day-to-day role reads the
-- table, never writes it, and owns nothing here: no setting, no statement of
-- its own opens a scope. A scope belongs to the transaction it was opened in
-- (xact), or, opened outside one, to the session (pid and its start) until
-- jjgz_close_scope().
create unlogged table jjgz_scopes (
  xact xid8,
  pid integer not null,
  started timestamptz,
  scope text not null,
  operator bigint
);
create index ix_jjgz_scopes on jjgz_scopes(xact);
create function jjgz_backend_started() returns timestamptz language sql stable
as $$ select backend_start from pg_stat_get_activity(pg_backend_pid()) $$;
create function jjgz_scope_open(p_scope text) returns boolean language sql stable
as $$
  select exists (select 1 from jjgz_scopes where xact = pg_current_xact_id_if_assigned() and scope = p_scope)
      or exists (select 1 from jjgz_scopes where xact is null and pid = pg_backend_pid() and scope = p_scope
                 and started = jjgz_backend_started())
$$;
-- Whether this session logged in as the account set's owner (or a superuser).
create function jjgz_session_is_owner() returns boolean language sql stable
as $$
  select exists (select 1 from pg_database d where d.datname = current_database()
                  and pg_has_role(session_user, d.datdba, 'MEMBER'))
      or exists (select 1 from pg_roles where rolname = session_user and rolsuper)
$$;
-- p_proof: the base64 Argon2id hash of the operator's password with the
-- salt and cost kept in czy.kl, whose own hash part on a server is only the
-- SHA-256 of that hash (czy_server_key).
-- p_started: the start of the calling session, which the owner may not be
-- allowed to read of another role's session; a caller who gives another
-- value only spoils his own session scope.
create function jjgz_record_scope(p_scope text, p_operator bigint, p_proof text, p_local boolean, p_started timestamptz)
returns void language plpgsql security definer set search_path = public, pg_catalog, pg_temp as $$
declare
  stored text;
  actions text[];
begin
  actions := case p_scope
    when 'payout' then array['ActionGzff']
    when 'paid_reversal' then array['ActionCxgzff']
    when 'paid_delete' then array['ActionDelData', 'ActionRestore', 'ActionZgjbqkwh']
    when 'grants' then array['ActionPermission', 'ActionCzy']
    when 'password' then array[]::text[]
  end;
  if actions is null then
    raise exception 'jjgz:scope-refused';
  end if;
  if not jjgz_session_is_owner() then
    select kl into stored from czy where bm = p_operator;
    if not found or (coalesce(stored, '') <> ''
                     and (split_part(stored, '$', 6) not like 'sha256:%' or coalesce(p_proof, '') = ''
                          or split_part(stored, '$', 6) <> 'sha256:' || encode(sha256(decode(p_proof, 'base64')), 'hex'))) then
      raise exception 'jjgz:scope-refused';
    end if;
    if cardinality(actions) > 0
       and not exists (select 1 from permission where empid = p_operator and actionname = any(actions)) then
      raise exception 'jjgz:scope-refused';
    end if;
  end if;
  -- Scopes of ended transactions, and of an ended session of the same pid, go.
  delete from jjgz_scopes where xact < pg_snapshot_xmin(pg_current_snapshot());
  delete from jjgz_scopes where xact is null and pid = pg_backend_pid() and started is distinct from p_started;
  if p_local then
    insert into jjgz_scopes values (pg_current_xact_id(), pg_backend_pid(), null, p_scope, p_operator);
  else
    insert into jjgz_scopes values (null, pg_backend_pid(), p_started, p_scope, p_operator);
  end if;
end $$;
create function jjgz_open_scope(p_scope text, p_operator bigint, p_proof text, p_local boolean) returns void
language sql as $$ select jjgz_record_scope(p_scope, p_operator, p_proof, p_local, jjgz_backend_started()) $$;
create function jjgz_close_scope(p_scope text) returns void
language sql security definer set search_path = public, pg_catalog, pg_temp as $$
  delete from jjgz_scopes
   where scope = p_scope and ((xact is null and pid = pg_backend_pid()) or xact = pg_current_xact_id_if_assigned())
$$;
create function jjgz_paid_delete_allowed() returns boolean language sql stable
as $$ select jjgz_scope_open('paid_delete') $$;
create function jjgz_paid_reversal_allowed() returns boolean language sql stable
as $$ select jjgz_scope_open('paid_reversal') $$;
create function jjgz_payout_allowed() returns boolean language sql stable
as $$ select jjgz_scope_open('payout') $$;
-- The account database on a PostgreSQL server: one database per account set (帐套). Money columns hold
-- bigint ten-thousandths of a yuan; date-times hold 'yyyy-MM-dd HH:mm:ss' text;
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
  "picture" bytea
);

create table "bumen" (
  "bm" bigint not null primary key,
  "mc" varchar(20) check(length("mc") <= 20)
);

create table "czy" (
  "bm" bigint generated by default as identity primary key,
  "xm" varchar(8) check(length("xm") <= 8),
  "kl" varchar(255) check(length("kl") <= 255),
  "bumen" bigint
);

create table "modules" (
  actionname varchar(20) not null unique check(length(actionname) <= 20),
  "name" varchar(50) check(length("name") <= 50),
  "actor" bigint
);

create table "permission" (
  "empid" bigint,
  actionname varchar(20) check(length(actionname) <= 20)
);

create table "backup" (
  "backuppath" varchar(255) check(length("backuppath") <= 255),
  "auto" smallint default 0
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
  "dj" bigint,
  "bz" varchar(50) check(length("bz") <= 50)
);

create table "pmgx" (
  "id" bigint generated by default as identity primary key,
  "pmdm" varchar(20) not null references pinming(dm) on delete cascade on update cascade check(length("pmdm") <= 20),
  "gxdm" varchar(30) not null check(length("gxdm") <= 30),
  "gxmc" varchar(50) check(length("gxmc") <= 50),
  "dj" bigint,
  "mrbzgzl" double precision,
  unique(pmdm, gxdm)
);

create table "workproc" (
  "id" varchar(30) not null primary key check(length("id") <= 30),
  "name" varchar(50) check(length("name") <= 50),
  "ckdj" bigint
);

create table "plan" (
  "id" varchar(50) not null primary key check(length("id") <= 50),
  "rq" varchar(8) check(length("rq") <= 8),
  "dep_id" varchar(3) check(length("dep_id") <= 3),
  "bz" text,
  "finished" smallint not null default 0
);

create table "workplan" (
  "id" varchar(50) not null check(length("id") <= 50),
  "pmdm" varchar(20) not null check(length("pmdm") <= 20),
  "amount" double precision,
  "memo" text,
  "finished" smallint not null default 0,
  "makedate" varchar(19) not null default (now()),
  unique(id, pmdm)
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

create table "zgqk" (
  "xh" bigint generated by default as identity primary key,
  "bh" varchar(15) not null unique check(length("bh") <= 15),
  "xm" varchar(8) not null check(length("xm") <= 8),
  "xb" varchar(2) check(length("xb") <= 2),
  "sr" varchar(19),
  "sfzh" varchar(18) check(length("sfzh") <= 18),
  "jtzz" varchar(50) check(length("jtzz") <= 50),
  "gddh" varchar(20) check(length("gddh") <= 20),
  "yddh" varchar(20) check(length("yddh") <= 20),
  "yb" varchar(6) check(length("yb") <= 6),
  "gzsj" varchar(19),
  "mz" varchar(3) check(length("mz") <= 3),
  "zt" varchar(6) default '在职' check(length("zt") <= 6),
  "bz" text,
  "photo" bytea,
  "czr" varchar(8) check(length("czr") <= 8),
  "cjdm" varchar(3) references chejian(dm) on update cascade check(length("cjdm") <= 3),
  "jg" varchar(3) references jg(id) on update cascade check(length("jg") <= 3),
  "shbxhm" varchar(30) check(length("shbxhm") <= 30),
  "gwgz" varchar(3) references gwgz(id) on update cascade check(length("gwgz") <= 3),
  "xykh" varchar(30) check(length("xykh") <= 30),
  "bank" varchar(3) references bank(id) on update cascade check(length("bank") <= 3)
);

create table "jjgzl" (
  "xh" bigint generated by default as identity primary key,
  "zgxh" bigint not null references zgqk(xh) on delete cascade,
  "jhdm" varchar(50) check(length("jhdm") <= 50),
  "pmdm" varchar(20) references pinming(dm) on update cascade check(length("pmdm") <= 20),
  "gxdm" varchar(30) check(length("gxdm") <= 30),
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "gzrq" varchar(19),
  "lrrq" varchar(19) not null default (now()),
  "sl" double precision,
  "dj" bigint,
  "yxbz" smallint not null default 1,
  "czr" varchar(8) check(length("czr") <= 8),
  "sjgzxs" double precision,
  "bls" double precision default 0,
  "pc" varchar(10) check(length("pc") <= 10)
) with (fillfactor = 45);

create table "jsgzl" (
  "xh" bigint generated by default as identity primary key,
  "zgxh" bigint not null references zgqk(xh) on delete cascade,
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "gzrq" varchar(19),
  "gzsj" double precision,
  "xsgz" bigint,
  "bz" varchar(50) check(length("bz") <= 50),
  "czr" varchar(8) check(length("czr") <= 8),
  "lrrq" varchar(19) not null default (now()),
  "yxbz" smallint not null default 1,
  "pc" varchar(10) check(length("pc") <= 10)
) with (fillfactor = 45);

create table "kkjb" (
  "xh" bigint generated by default as identity primary key,
  "zgxh" bigint not null references zgqk(xh) on delete cascade,
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "gzrq" varchar(19),
  "je" bigint,
  "bz" text,
  "czr" varchar(8) check(length("czr") <= 8),
  "lrrq" varchar(19) not null default (now()),
  "yxbz" smallint not null default 1,
  "lb" varchar(3) check(length("lb") <= 3),
  "pc" varchar(10) check(length("pc") <= 10)
) with (fillfactor = 45);

create table "old_jjgzl" (
  "xh" bigint primary key,
  "zgxh" bigint,
  "jhdm" varchar(50) check(length("jhdm") <= 50),
  "pmdm" varchar(20) check(length("pmdm") <= 20),
  "gxdm" varchar(30) check(length("gxdm") <= 30),
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "gzrq" varchar(19),
  "lrrq" varchar(19),
  "sl" double precision,
  "dj" bigint,
  "yxbz" smallint,
  "czr" varchar(8) check(length("czr") <= 8),
  "sjgzxs" double precision,
  "bls" double precision,
  "pc" varchar(10) check(length("pc") <= 10)
);

create table "old_jsgzl" (
  "xh" bigint primary key,
  "zgxh" bigint,
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "gzrq" varchar(19),
  "gzsj" double precision,
  "xsgz" bigint,
  "bz" varchar(50) check(length("bz") <= 50),
  "czr" varchar(8) check(length("czr") <= 8),
  "lrrq" varchar(19),
  "yxbz" smallint,
  "pc" varchar(10) check(length("pc") <= 10)
);

create table "old_kkjb" (
  "xh" bigint primary key,
  "zgxh" bigint,
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "gzrq" varchar(19),
  "je" bigint,
  "bz" text,
  "czr" varchar(8) check(length("czr") <= 8),
  "lrrq" varchar(19),
  "yxbz" smallint,
  "lb" varchar(3) check(length("lb") <= 3),
  "pc" varchar(10) check(length("pc") <= 10)
);

create table "cqb" (
  "zgbh" varchar(15) check(length("zgbh") <= 15),
  "rq" varchar(19),
  "lx" varchar(50) check(length("lx") <= 50),
  "ts" smallint,
  "pc" varchar(20) check(length("pc") <= 20)
);

create table "sfgzb" (
  "bh" varchar(15) check(length("bh") <= 15),
  "xm" varchar(8) check(length("xm") <= 8),
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "jjgz" bigint,
  "jsgz" bigint,
  "kkjb" bigint,
  "pc" varchar(20) check(length("pc") <= 20),
  "ny" varchar(6) check(length("ny") <= 6)
);

create table "ygzffb" (
  "zgbh" varchar(15) check(length("zgbh") <= 15),
  "xm" varchar(8) check(length("xm") <= 8),
  "gzxmdm" varchar(3) check(length("gzxmdm") <= 3),
  "je" bigint,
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
  "kk" smallint not null default 0,
  "autocal" smallint not null default 0,
  "jsffdm" varchar(50) check(length("jsffdm") <= 50),
  -- a deduction item withheld before tax (专项扣除)
  "zxkc" smallint not null default 0 check("zxkc" in (0, 1) and ("zxkc" = 0 or "kk" <> 0))
);

create table "gdgz" (
  "zgbh" varchar(15) not null check(length("zgbh") <= 15),
  "gzxmdm" varchar(3) not null check(length("gzxmdm") <= 3),
  "je" bigint,
  "auto" smallint default 0,
  "autoway" varchar(3) check(length("autoway") <= 3),
  yearenddouble smallint default 0,
  doublemonth smallint,
  "multi" smallint,
  "yxbz" smallint default 1,
  unique(zgbh, gzxmdm)
);

create table "jsff" (
  "id" bigint generated by default as identity primary key,
  "mc" varchar(50) check(length("mc") <= 50),
  "ms1" varchar(255) check(length("ms1") <= 255),
  "cs1" double precision
);

create table "gzjsff" (
  "id" bigint not null primary key,
  "options" varchar(50) check(length("options") <= 50),
  "options_values" smallint default 0,
  "parameter1" double precision,
  "memos" text
);

create table "glgzjsbf" (
  "id" bigint generated by default as identity primary key,
  "csmc" varchar(50) check(length("csmc") <= 50),
  "csz" bigint
);

create table "kqgzjsbf" (
  "id" bigint generated by default as identity primary key,
  "csmc" varchar(50) check(length("csmc") <= 50),
  "csz" double precision
);

create table workagesalary (
  startworkage smallint,
  endworkage smallint,
  workagesalary bigint
);

create table "jjgzhsff" (
  "id" bigint generated by default as identity primary key,
  "ff" varchar(50) check(length("ff") <= 50),
  "xz" smallint default 0,
  "sm" text
);

create table "工序属性表" (
  id bigint generated by default as identity primary key,
  "属性名称" varchar(100) check(length("属性名称") <= 100)
);

create table "计件工作量属性" (
  "名称" varchar(50) check(length("名称") <= 50),
  "类型" varchar(10) check(类型 is null or 类型 in ('文本','数字')) check(length("类型") <= 10)
);

create table "lywp" (
  "id" bigint generated by default as identity primary key,
  "mc" varchar(50) check(length("mc") <= 50),
  "sl" double precision,
  "bz" text
);

-- Indexes serving the sums and look-ups of the program's statements.
-- The record tables keep more than half of every page free (fillfactor 45:
-- a stamped record is its batch label longer than before) and no index
-- names their validity or batch (yxbz, pc): a pay-out's stamp and a
-- reversal then change each record inside its own page without touching an
-- index (a heap-only update), where an index of the unpaid records would
-- make every stamped record a new entry in each index (the server's pay-out
-- spent four fifths of its time there). The unpaid sums read the table in one
-- pass instead, and an employee's records through ix_*_zg.
create index ix_jjgzl_zg on jjgzl(zgxh);
create index ix_jjgzl_plan on jjgzl(jhdm, pmdm, gxdm, sl);
create index ix_jjgzl_gzrq on jjgzl(gzrq, zgxh, pmdm, sl, dj);
create index ix_jjgzl_lrrq on jjgzl(lrrq);

create index ix_jsgzl_zg on jsgzl(zgxh);
create index ix_jsgzl_gzrq on jsgzl(gzrq);
create index ix_kkjb_zg on kkjb(zgxh);
create index ix_kkjb_gzrq on kkjb(gzrq);
create index ix_zgqk_cjdm on zgqk(cjdm, bh);
create index ix_zgqk_xm on zgqk(xm);
create index ix_czy_xm on czy(xm);
create index ix_permission on permission(empid, actionname);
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
       case when j.gzrq ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}' then replace(substr(j.gzrq, 1, 10), '-', '')::integer end as "加工日期",
       j.jhdm as "生产计划代码", j.pmdm as "品名代码", p.mc as "品名",
       j.gxdm as "工序代码", w.name as "工序名称",
       j.sl as "数量", j.dj as "单价", j.sl * j.dj as "金额", j.yxbz as "有效标志", j.czr as "操作人",
       substr(j.gzrq, 1, 10) as "工作日期", coalesce(g.gxmc, w.name) as "工序",
       round(j.dj / 10000.0::double precision, 4) as "单价(元)", round(j.sl * j.dj / 10000.0::double precision, 4) as "金额(元)"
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
       ''::text as "领取人", pc as "批次"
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
       case when w.amount is null or w.amount = 0 then null
            else round(coalesce((select sum(j.sl) from jjgzl j
                                 where j.jhdm = w.id and j.pmdm = w.pmdm and j.gxdm = g.gxdm), 0)
                       * 100.0::double precision / w.amount, 2) end as "完成百分比"
from workplan w join pmgx g on g.pmdm = w.pmdm;

-- The employee, time-work and deduction views are edited directly by their
-- screens: these triggers write the base tables.
create function v_zgqk_write() returns trigger language plpgsql as $$
begin
  if tg_op = 'INSERT' then
    insert into zgqk(bh, xm, xb, sr, sfzh, zt, gddh, yddh, jtzz, yb, gzsj, shbxhm, gwgz, xykh, bz, cjdm,
                     photo, bank, mz, jg)
    values (new."职工编号", new."姓名", new."性别", new."出生日期", new."身份证号", coalesce(new."状态", '在职'),
            new."电话", new."手机", new."家庭住址", new."邮编", new."聘用时间", new."社会保险号码",
            new."岗位工种代码", new."信用卡号", new."备注", new."车间代码", new."照片", new."银行代码",
            new."民族代码", new."籍贯代码");
    return new;
  elsif tg_op = 'UPDATE' then
    update zgqk set bh = new."职工编号", xm = new."姓名", xb = new."性别", sr = new."出生日期",
           sfzh = new."身份证号", zt = new."状态", gddh = new."电话", yddh = new."手机",
           jtzz = new."家庭住址", yb = new."邮编", gzsj = new."聘用时间", shbxhm = new."社会保险号码",
           gwgz = new."岗位工种代码", xykh = new."信用卡号", bz = new."备注", cjdm = new."车间代码",
           photo = new."照片", bank = new."银行代码", mz = new."民族代码", jg = new."籍贯代码"
    where xh = old.xh;
    return new;
  end if;
  delete from zgqk where xh = old.xh;
  return old;
end $$;
create trigger v_zgqk_insert instead of insert on v_zgqk for each row execute function v_zgqk_write();
create trigger v_zgqk_update instead of update on v_zgqk for each row execute function v_zgqk_write();
create trigger v_zgqk_delete instead of delete on v_zgqk for each row execute function v_zgqk_write();

create function v_jsgzl_write() returns trigger language plpgsql as $$
begin
  if tg_op = 'UPDATE' then
    update jsgzl set cjdm = new."车间代码",
           gzrq = case when new."加工日期" is distinct from old."加工日期" then new."加工日期" else new.gzrq end,
           lrrq = case when new."录入日期" is distinct from old."录入日期" then new."录入日期" else new.lrrq end,
           gzsj = new."工作小时数", xsgz = new."小时工资", yxbz = new."有效标志", bz = new."备注",
           czr = new."操作人"
    where xh = old."流水号";
    return new;
  end if;
  delete from jsgzl where xh = old."流水号";
  return old;
end $$;
create trigger v_jsgzl_update instead of update on v_jsgzl for each row execute function v_jsgzl_write();
create trigger v_jsgzl_delete instead of delete on v_jsgzl for each row execute function v_jsgzl_write();

create function v_kkjb_write() returns trigger language plpgsql as $$
begin
  if tg_op = 'UPDATE' then
    update kkjb set cjdm = new."车间代码",
           gzrq = case when new."工作日期" is distinct from old."工作日期" then new."工作日期" else new.gzrq end,
           lrrq = case when new."录入日期" is distinct from old."录入日期" then new."录入日期" else new.lrrq end,
           je = new."金额", yxbz = new."有效标志", bz = new."备注", czr = new."操作人"
    where xh = old."流水号";
    return new;
  end if;
  delete from kkjb where xh = old."流水号";
  return old;
end $$;
create trigger v_kkjb_update instead of update on v_kkjb for each row execute function v_kkjb_write();
create trigger v_kkjb_delete instead of delete on v_kkjb for each row execute function v_kkjb_write();

-- Paid work records are fixed. The pay-out clears a record's valid flag
-- (yxbz) and stamps its pay batch; from then on the server refuses every
-- change and every delete of the row, whichever program writes.
-- Narrow exceptions:
-- * A paid piece-work row follows a renamed product code (the cascade of
--   pinming.dm): only pmdm changes, and only to the product's new code.
-- * Deleting paid rows only inside the program's paid-record delete scope.
-- * The reversal of a pay batch (yxbz back to 1, pc cleared, nothing else)
--   only inside the program's reversal scope.
-- On a server the scopes keep the program's own statements in line; who may
-- connect and write at all is the server's authentication and roles.
-- The refusal texts are keys the program turns into its own messages.
create function jjgz_refuse() returns trigger language plpgsql
as $$ begin raise exception '%', tg_argv[0]; end $$;

create table "ffcxjl" (
  "xh" bigint generated by default as identity primary key,
  "pc" varchar(20) not null check(length("pc") <= 20),
  "ny" varchar(6) check(length("ny") <= 6),
  "czr" varchar(20) check(length("czr") <= 20),
  "cxsj" varchar(19) not null,
  "rs" bigint not null default 0,
  "jls" bigint not null default 0,
  "jjgz" bigint not null default 0,
  "jsgz" bigint not null default 0,
  "kkjb" bigint not null default 0,
  "yy" varchar(200) not null check(length(trim("yy")) > 0 and length("yy") <= 200)
);

create function jjgzl_paid_update() returns trigger language plpgsql as $$
begin
  -- the cascade of a renamed product code
  if new.pmdm is distinct from old.pmdm
     and not exists (select 1 from pinming where dm = old.pmdm)
     and exists (select 1 from pinming where dm = new.pmdm)
     and (new.xh, new.zgxh, new.jhdm, new.gxdm, new.cjdm, new.gzrq, new.lrrq, new.sl, new.dj, new.yxbz,
          new.czr, new.sjgzxs, new.bls, new.pc)
         is not distinct from
         (old.xh, old.zgxh, old.jhdm, old.gxdm, old.cjdm, old.gzrq, old.lrrq, old.sl, old.dj, old.yxbz,
          old.czr, old.sjgzxs, old.bls, old.pc) then
    return new;
  end if;
  -- the reversal's own change (its scope is checked by jjgzl_paid_reversal)
  if new.yxbz = 1 and new.pc is null
     and (new.pmdm, new.xh, new.zgxh, new.jhdm, new.gxdm, new.cjdm, new.gzrq, new.lrrq, new.sl, new.dj,
          new.czr, new.sjgzxs, new.bls)
         is not distinct from
         (old.pmdm, old.xh, old.zgxh, old.jhdm, old.gxdm, old.cjdm, old.gzrq, old.lrrq, old.sl, old.dj,
          old.czr, old.sjgzxs, old.bls) then
    return new;
  end if;
  raise exception 'jjgz:paid-record';
end $$;
create trigger jjgzl_paid_update before update on jjgzl for each row when (old.yxbz = 0)
execute function jjgzl_paid_update();
create trigger jjgzl_paid_reversal before update of yxbz, pc on jjgzl for each row
when (old.yxbz = 0 and new.yxbz = 1 and new.pc is null and not jjgz_paid_reversal_allowed())
execute function jjgz_refuse('jjgz:paid-record');
create trigger jjgzl_paid_delete before delete on jjgzl for each row
when (old.yxbz = 0 and not jjgz_paid_delete_allowed()) execute function jjgz_refuse('jjgz:paid-record');

create trigger jsgzl_paid_update before update on jsgzl for each row
when (old.yxbz = 0
      and not (new.yxbz = 1 and new.pc is null
               and (new.xh, new.zgxh, new.cjdm, new.gzrq, new.lrrq, new.gzsj, new.xsgz, new.bz, new.czr)
                   is not distinct from
                   (old.xh, old.zgxh, old.cjdm, old.gzrq, old.lrrq, old.gzsj, old.xsgz, old.bz, old.czr)))
execute function jjgz_refuse('jjgz:paid-record');
create trigger jsgzl_paid_reversal before update of yxbz, pc on jsgzl for each row
when (old.yxbz = 0 and new.yxbz = 1 and new.pc is null and not jjgz_paid_reversal_allowed())
execute function jjgz_refuse('jjgz:paid-record');
create trigger jsgzl_paid_delete before delete on jsgzl for each row
when (old.yxbz = 0 and not jjgz_paid_delete_allowed()) execute function jjgz_refuse('jjgz:paid-record');

create trigger kkjb_paid_update before update on kkjb for each row
when (old.yxbz = 0
      and not (new.yxbz = 1 and new.pc is null
               and (new.xh, new.zgxh, new.cjdm, new.gzrq, new.lrrq, new.je, new.bz, new.czr, new.lb)
                   is not distinct from
                   (old.xh, old.zgxh, old.cjdm, old.gzrq, old.lrrq, old.je, old.bz, old.czr, old.lb)))
execute function jjgz_refuse('jjgz:paid-record');
create trigger kkjb_paid_reversal before update of yxbz, pc on kkjb for each row
when (old.yxbz = 0 and new.yxbz = 1 and new.pc is null and not jjgz_paid_reversal_allowed())
execute function jjgz_refuse('jjgz:paid-record');
create trigger kkjb_paid_delete before delete on kkjb for each row
when (old.yxbz = 0 and not jjgz_paid_delete_allowed()) execute function jjgz_refuse('jjgz:paid-record');

-- Pay-out rows go only with a reversal, or where paid records may be deleted
-- (a new account set's copy cleared, the restore of an older backup); a
-- reversal cannot take the rows of a batch a monthly table was made from.
create trigger sfgzb_batch_delete before delete on sfgzb for each row
when (not jjgz_paid_delete_allowed() and not jjgz_paid_reversal_allowed()) execute function jjgz_refuse('jjgz:paid-record');
create function sfgzb_batch_in_monthly() returns trigger language plpgsql as $$
begin
  if exists (select 1 from ygzffpc where pc = old.pc) then
    raise exception 'jjgz:batch-in-monthly';
  end if;
  return old;
end $$;
create trigger sfgzb_batch_in_monthly before delete on sfgzb for each row
when (jjgz_paid_reversal_allowed()) execute function sfgzb_batch_in_monthly();

-- An amount the money columns and their sums cannot hold exactly is refused
-- (9e15 ten-thousandths: 900,000,000,000 yuan).
create trigger jjgzl_amount_insert before insert on jjgzl for each row
when (abs(coalesce(new.sl, 0) * coalesce(new.dj, 0)) > 9.0e15) execute function jjgz_refuse('jjgz:amount-range');
create trigger jjgzl_amount_update before update of sl, dj on jjgzl for each row
when (abs(coalesce(new.sl, 0) * coalesce(new.dj, 0)) > 9.0e15) execute function jjgz_refuse('jjgz:amount-range');
create trigger jsgzl_amount_insert before insert on jsgzl for each row
when (abs(coalesce(new.gzsj, 0) * coalesce(new.xsgz, 0)) > 9.0e15) execute function jjgz_refuse('jjgz:amount-range');
create trigger jsgzl_amount_update before update of gzsj, xsgz on jsgzl for each row
when (abs(coalesce(new.gzsj, 0) * coalesce(new.xsgz, 0)) > 9.0e15) execute function jjgz_refuse('jjgz:amount-range');
create trigger kkjb_amount_insert before insert on kkjb for each row
when (abs(coalesce(new.je, 0)) > 9.0e15) execute function jjgz_refuse('jjgz:amount-range');
create trigger kkjb_amount_update before update of je on kkjb for each row
when (abs(coalesce(new.je, 0)) > 9.0e15) execute function jjgz_refuse('jjgz:amount-range');

-- Attendance exceptions count days or times: never below zero.
create trigger cqb_count_insert before insert on cqb for each row
when (new.ts < 0) execute function jjgz_refuse('CHECK constraint failed: ts >= 0');
create trigger cqb_count_update before update of ts on cqb for each row
when (new.ts < 0) execute function jjgz_refuse('CHECK constraint failed: ts >= 0');

-- A fixed wage names an item of the catalogue gzdmb and never one of the
-- pay-out sums J00-J02; an item employees hold cannot be deleted, and a new
-- code carries their rows along.
create function gdgz_item() returns trigger language plpgsql as $$
begin
  if new.gzxmdm in ('J00', 'J01', 'J02') or not exists (select 1 from gzdmb where dm = new.gzxmdm) then
    raise exception 'jjgz:wage-item';
  end if;
  return new;
end $$;
create trigger gdgz_item_insert before insert on gdgz for each row execute function gdgz_item();
create trigger gdgz_item_update before update of gzxmdm on gdgz for each row execute function gdgz_item();
create function gzdmb_item_delete() returns trigger language plpgsql as $$
begin
  if exists (select 1 from gdgz where gzxmdm = old.dm) then
    raise exception 'jjgz:wage-item-held';
  end if;
  return old;
end $$;
create trigger gzdmb_item_delete before delete on gzdmb for each row execute function gzdmb_item_delete();
create function gzdmb_item_rename() returns trigger language plpgsql as $$
begin
  update gdgz set gzxmdm = new.dm where gzxmdm = old.dm;
  return new;
end $$;
create trigger gzdmb_item_rename after update of dm on gzdmb for each row
when (new.dm is distinct from old.dm) execute function gzdmb_item_rename();

-- The parameters of the work-age and attendance wages stay usable: counts of
-- months and days are whole numbers of at least 1, money at least 0.
create trigger glgzjsbf_value_insert before insert on glgzjsbf for each row
when ((new.id = 1 and (new.csz is null or new.csz < 1)) or (new.id = 2 and (new.csz is null or new.csz < 0)))
execute function jjgz_refuse('jjgz:wage-parameter');
create trigger glgzjsbf_value_update before update of id, csz on glgzjsbf for each row
when ((new.id = 1 and (new.csz is null or new.csz < 1)) or (new.id = 2 and (new.csz is null or new.csz < 0)))
execute function jjgz_refuse('jjgz:wage-parameter');
create function kqgzjsbf_value() returns trigger language plpgsql as $$
begin
  if new.csz is null or new.csz < 0
     or (new.csmc in ('每月满勤天数', '请假每月累计超过规定天数（含），扣发全勤工资，这个天数是：',
                      '每月旷工达到一定次数，则扣发全勤工资，这个次数是：', '每月迟到达到一定次数，则扣发全勤工资，这个次数是：',
                      '每月早退达到一定次数，则扣发全勤工资，这个次数是：')
         and (new.csz < 1 or new.csz <> trunc(new.csz))) then
    raise exception 'jjgz:wage-parameter';
  end if;
  return new;
end $$;
create trigger kqgzjsbf_value_insert before insert on kqgzjsbf for each row execute function kqgzjsbf_value();
create trigger kqgzjsbf_value_update before update of csmc, csz on kqgzjsbf for each row execute function kqgzjsbf_value();

-- The pay batches a monthly table took its piece-class wages from.
create table "ygzffpc" (
  "ny" varchar(6) not null check(length("ny") <= 6),
  "pc" varchar(20) not null check(length("pc") <= 20),
  primary key ("ny", "pc")
);

-- The pay-out rows a reversal took away, kept as its evidence.
create table "cxsfgzb" (
  "cxxh" bigint not null references ffcxjl(xh),
  "bh" varchar(15) check(length("bh") <= 15),
  "xm" varchar(8) check(length("xm") <= 8),
  "cjdm" varchar(3) check(length("cjdm") <= 3),
  "jjgz" bigint,
  "jsgz" bigint,
  "kkjb" bigint,
  "pc" varchar(20) check(length("pc") <= 20),
  "ny" varchar(6) check(length("ny") <= 6)
);
create index ix_cxsfgzb on cxsfgzb(cxxh, bh);
create trigger cxsfgzb_insert before insert on cxsfgzb for each row
when (not jjgz_paid_reversal_allowed()) execute function jjgz_refuse('jjgz:paid-record');
create trigger cxsfgzb_update before update on cxsfgzb for each row execute function jjgz_refuse('jjgz:paid-record');
create trigger cxsfgzb_delete before delete on cxsfgzb for each row
when (not jjgz_paid_delete_allowed()) execute function jjgz_refuse('jjgz:paid-record');

-- The special additional deductions of income tax: per employee and month,
-- the seven categories' amounts in ten-thousandths of a yuan.
create table "zxfjkc" (
  "zgbh" varchar(15) not null check(length("zgbh") <= 15),
  "ny" varchar(6) not null check(length("ny") = 6),
  "znjy" bigint not null default 0 check("znjy" >= 0 and "znjy" <= 9000000000000000),
  "yyezh" bigint not null default 0 check("yyezh" >= 0 and "yyezh" <= 9000000000000000),
  "sylr" bigint not null default 0 check("sylr" >= 0 and "sylr" <= 9000000000000000),
  "jxjy" bigint not null default 0 check("jxjy" >= 0 and "jxjy" <= 9000000000000000),
  "zfdklx" bigint not null default 0 check("zfdklx" >= 0 and "zfdklx" <= 9000000000000000),
  "zfzj" bigint not null default 0 check("zfzj" >= 0 and "zfzj" <= 9000000000000000),
  "dbyl" bigint not null default 0 check("dbyl" >= 0 and "dbyl" <= 9000000000000000),
  primary key ("zgbh", "ny")
);

-- The withholding settings (one row) and each employee's contribution base.
create table "gssz" (
  "kcbz" smallint not null default 0 check("kcbz" in (0, 1)),
  "ylbl" bigint not null default 800 check("ylbl" >= 0 and "ylbl" <= 10000),
  "yibl" bigint not null default 200 check("yibl" >= 0 and "yibl" <= 10000),
  "sybl" bigint not null default 50 check("sybl" >= 0 and "sybl" <= 10000),
  "gjjbl" bigint not null default 500 check("gjjbl" >= 500 and "gjjbl" <= 1200),
  "jsxx" bigint not null default 0 check("jsxx" >= 0),
  "jssx" bigint not null default 0 check("jssx" >= 0 and ("jssx" = 0 or "jssx" >= "jsxx"))
);
create table "zgjs" (
  "zgbh" varchar(15) not null primary key check(length("zgbh") <= 15),
  "jfjs" bigint not null default 0 check("jfjs" >= 0 and "jfjs" <= 9000000000000000),
  "cb" smallint not null default 1 check("cb" in (0, 1))
);

-- Every bank pay file written, with the batches it paid.
create table "yhdfjl" (
  "xh" bigint generated by default as identity primary key,
  "pc" varchar(20) check(length("pc") <= 20),
  "ny" varchar(6) check(length("ny") <= 6),
  "rs" bigint not null default 0,
  "je" bigint not null default 0,
  "sj" varchar(19) not null,
  "czr" varchar(20) check(length("czr") <= 20),
  "wj" varchar(255) not null check(length("wj") <= 255),
  check(("pc" is null) <> ("ny" is null))
);
create table "yhdfpc" (
  "xh" bigint not null references yhdfjl(xh),
  "pc" varchar(20) not null check(length("pc") <= 20),
  primary key ("xh", "pc")
);
create index ix_yhdfpc_pc on yhdfpc(pc);

-- A key held by a paid record is refused before the engine looks for a
-- conflict (on the file, REPLACE would otherwise delete the paid row; here the
-- same rule keeps both engines alike).
create function jjgz_paid_key() returns trigger language plpgsql as $$
begin
  if (tg_op = 'INSERT' or new.xh is distinct from old.xh)
     and exists (select 1 from jjgzl where tg_table_name = 'jjgzl' and xh = new.xh and yxbz = 0
                 union all select 1 from jsgzl where tg_table_name = 'jsgzl' and xh = new.xh and yxbz = 0
                 union all select 1 from kkjb where tg_table_name = 'kkjb' and xh = new.xh and yxbz = 0) then
    raise exception 'jjgz:paid-record';
  end if;
  return new;
end $$;
create trigger jjgzl_paid_key_insert before insert on jjgzl for each row execute function jjgz_paid_key();
create trigger jjgzl_paid_key_update before update of xh on jjgzl for each row execute function jjgz_paid_key();
create trigger jsgzl_paid_key_insert before insert on jsgzl for each row execute function jjgz_paid_key();
create trigger jsgzl_paid_key_update before update of xh on jsgzl for each row execute function jjgz_paid_key();
create trigger kkjb_paid_key_insert before insert on kkjb for each row execute function jjgz_paid_key();
create trigger kkjb_paid_key_update before update of xh on kkjb for each row execute function jjgz_paid_key();

-- Pay-out rows are never changed; the audit of the reversals and the archive
-- of paid records are never changed, and go only where paid records may be
-- deleted. An employee with paid records or pay-out rows is neither deleted
-- nor renumbered but by the program's own cascade. (A server has no REPLACE:
-- an upsert of a paid record's key meets the update triggers.)
create trigger sfgzb_paid_update before update on sfgzb for each row execute function jjgz_refuse('jjgz:paid-record');
-- Pay-out rows come only from the pay-out (or where paid records may be
-- deleted and written back: a new account set's copy, a migration).
create trigger sfgzb_insert before insert on sfgzb for each row
when (not jjgz_payout_allowed() and not jjgz_paid_delete_allowed()) execute function jjgz_refuse('jjgz:paid-record');
create trigger ffcxjl_update before update on ffcxjl for each row execute function jjgz_refuse('jjgz:paid-record');
create trigger ffcxjl_delete before delete on ffcxjl for each row
when (not jjgz_paid_delete_allowed()) execute function jjgz_refuse('jjgz:paid-record');
create trigger old_jjgzl_update before update on old_jjgzl for each row execute function jjgz_refuse('jjgz:paid-record');
create trigger old_jjgzl_delete before delete on old_jjgzl for each row
when (not jjgz_paid_delete_allowed()) execute function jjgz_refuse('jjgz:paid-record');
create trigger old_jsgzl_update before update on old_jsgzl for each row execute function jjgz_refuse('jjgz:paid-record');
create trigger old_jsgzl_delete before delete on old_jsgzl for each row
when (not jjgz_paid_delete_allowed()) execute function jjgz_refuse('jjgz:paid-record');
create trigger old_kkjb_update before update on old_kkjb for each row execute function jjgz_refuse('jjgz:paid-record');
create trigger old_kkjb_delete before delete on old_kkjb for each row
when (not jjgz_paid_delete_allowed()) execute function jjgz_refuse('jjgz:paid-record');
create function zgqk_paid() returns trigger language plpgsql as $$
begin
  if tg_op = 'DELETE' then
    if not jjgz_paid_delete_allowed()
       and (exists (select 1 from jjgzl where zgxh = old.xh and yxbz = 0)
            or exists (select 1 from jsgzl where zgxh = old.xh and yxbz = 0)
            or exists (select 1 from kkjb where zgxh = old.xh and yxbz = 0)
            or exists (select 1 from sfgzb where bh = old.bh)) then
      raise exception 'jjgz:paid-record';
    end if;
    return old;
  end if;
  if (new.xh is distinct from old.xh
      and (exists (select 1 from jjgzl where zgxh = old.xh and yxbz = 0)
           or exists (select 1 from jsgzl where zgxh = old.xh and yxbz = 0)
           or exists (select 1 from kkjb where zgxh = old.xh and yxbz = 0)))
     or (new.bh is distinct from old.bh and exists (select 1 from sfgzb where bh = old.bh)) then
    raise exception 'jjgz:paid-record';
  end if;
  return new;
end $$;
create trigger zgqk_paid_delete before delete on zgqk for each row execute function zgqk_paid();
create trigger zgqk_paid_renumber before update of xh, bh on zgqk for each row execute function zgqk_paid();
-- Turns of writers, the server's twin of the file's write lock. A run that
-- holds the file's write lock (the pay-out, the monthly table, the reversal,
-- the archive, every multi-statement save) takes this account set's advisory
-- lock exclusively; every statement that writes the work records takes it
-- shared, so a record is neither entered nor changed while such a run is
-- open, and clerks do not wait for each other. A writer that waits longer
-- than the session's lock_timeout is refused naming who holds the turn
-- ('jjgz:busy:<application name of the holder>').
-- mode: 'shared' or 'exclusive' for the transaction, 'session' for the
-- pay-out, which holds its turn from before its snapshot until after its commit.
create function jjgz_take_turn(mode text) returns void language plpgsql as $$
declare
  holder text;
begin
  if (mode = 'shared' and pg_try_advisory_xact_lock_shared(1785358202))
     or (mode = 'exclusive' and pg_try_advisory_xact_lock(1785358202))
     or (mode = 'session' and pg_try_advisory_lock(1785358202)) then
    return;
  end if;
  select a.application_name into holder
    from pg_locks l join pg_stat_activity a on a.pid = l.pid
   where l.locktype = 'advisory' and l.granted and l.classid = 0 and l.objid::bigint = 1785358202
     and l.pid <> pg_backend_pid() and l.database = (select oid from pg_database where datname = current_database())
   limit 1;
  begin
    if mode = 'shared' then
      perform pg_advisory_xact_lock_shared(1785358202);
    elsif mode = 'exclusive' then
      perform pg_advisory_xact_lock(1785358202);
    else
      perform pg_advisory_lock(1785358202);
    end if;
  exception when lock_not_available then
    raise exception 'jjgz:busy:%', coalesce(holder, '');
  end;
end $$;
create function jjgz_record_write_turn() returns trigger language plpgsql as $$
begin
  perform jjgz_take_turn('shared');
  return null;
end $$;
create trigger jjgzl_write_turn before insert or update or delete on jjgzl for each statement execute function jjgz_record_write_turn();
create trigger jsgzl_write_turn before insert or update or delete on jsgzl for each statement execute function jjgz_record_write_turn();
create trigger kkjb_write_turn before insert or update or delete on kkjb for each statement execute function jjgz_record_write_turn();

-- Operators, their grants and the command table change only inside a grants
-- scope (an operator who holds the operator or permission command), or on a
-- connection of the owner; an operator changes his own password inside the
-- password scope. What the day-to-day role reads of czy.kl proves nothing:
-- a stored hash becomes its SHA-256 (PasswordHash::serverForm in the program).
create function czy_server_key() returns trigger language plpgsql as $$
declare
  h text;
begin
  h := split_part(new.kl, '$', 6);
  if new.kl like '$argon2id$%' and h <> '' and h not like 'sha256:%' then
    h := rpad(h, (length(h) + 3) / 4 * 4, '=');
    new.kl := left(new.kl, length(new.kl) - length(split_part(new.kl, '$', 6)))
              || 'sha256:' || encode(sha256(decode(h, 'base64')), 'hex');
  end if;
  return new;
end $$;
create trigger czy_server_key before insert or update of kl on czy for each row execute function czy_server_key();
create function jjgz_grants_guard() returns trigger language plpgsql as $$
begin
  if jjgz_scope_open('grants') or jjgz_session_is_owner() then
    return coalesce(new, old);
  end if;
  if tg_table_name = 'czy' and tg_op = 'UPDATE' then
    if (new.bm, new.xm, new.bumen) is not distinct from (old.bm, old.xm, old.bumen)
       and exists (select 1 from jjgz_scopes
                    where scope = 'password' and operator = old.bm
                      and (xact = pg_current_xact_id_if_assigned()
                           or (xact is null and pid = pg_backend_pid() and started = jjgz_backend_started()))) then
      return new;
    end if;
  end if;
  raise exception 'jjgz:grants';
end $$;
create trigger czy_guard before insert or update or delete on czy for each row execute function jjgz_grants_guard();
create trigger permission_guard before insert or update or delete on permission for each row execute function jjgz_grants_guard();
create trigger modules_guard before insert or update or delete on modules for each row execute function jjgz_grants_guard();
