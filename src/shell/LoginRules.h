#pragma once

#include <QString>
#include <QStringList>

// The login: departments, their operators, the password check and what a
// successful login remembers in jjgz.ini.
namespace LoginRules {

// Department names of bumen, in the table's order.
QStringList departments();
// Operator names of a department, in the order of view_czy.
QStringList operatorsOf(const QString &department);
// A remembered list index of [Operator] ("Dep." or "Name"); -1 unless a decimal integer.
int rememberedIndex(const QString &key);

enum class Result { Ok, NoOperator, WrongPassword };
// Checks the password of the first operator of that name; on success sets the
// operator id and name of the process.
Result check(const QString &operatorName, const QString &password);
// After a successful login: [Operator] Dep., [Operator] Name, [Account] Name,
// [Account] File, in this order, while jjgz.ini exists.
void remember(int departmentIndex, int operatorIndex);

} // namespace LoginRules
