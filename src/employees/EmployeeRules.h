#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The rules of the employee file that need no window.
namespace EmployeeRules {

inline const QString Root = QStringLiteral("车间班组");
inline const QString AllWorking = QStringLiteral("所有在职职工");
inline const QString OtherWorking = QStringLiteral("其他在职职工");
inline const QString AllLeft = QStringLiteral("所有离职职工");

// The first-level nodes of the workshop/status tree, in order.
QStringList treeNodes();

// The list's condition for a first-level node, as SQL over v_zgqk's columns
// with its bound values; false for the root or an unknown node.
bool conditionFor(const QString &node, QString *sql, QVariantList *params);

// A file name made from an employee's name: characters a file name cannot
// hold become "_"; an empty name becomes "未命名".
QString safeFileName(const QString &name);
// Writes photo bytes (possibly none) to folder/name.jpg, replacing a file of
// that name. The written path, or empty after a message when writing failed.
QString exportPhoto(const QByteArray &photo, const QString &folder, const QString &employeeName);
// Writes bytes to the program folder's "tmp.jpg" (or deletes it for null); its path.
QString writeTempPhoto(const QByteArray &photo, bool removeOnly = false);

// An 18-character resident identity number whose check character (the last,
// 0-9 or X) agrees with the 17 digits before it (GB 11643).
bool identityNumberChecks(const QString &number);

} // namespace EmployeeRules
