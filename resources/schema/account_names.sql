-- Lists sorted by the employee's name (format 1.5).
--
-- A list of records sorted by the name of their employee reads the employees
-- in the order of this index and each one's records through the record
-- indexes by employee, so that the first and the last page of a large list
-- need no pass over all its records.
create index if not exists ix_zgqk_xm on zgqk(xm);

update version set ver = '1.5';
