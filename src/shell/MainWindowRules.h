#pragma once

#include <QString>

// What the main window computes and repairs, without widgets.
namespace MainWindowRules {

// The date panel: TodayText, three spaces, the weekday, three spaces, "第" week "周".
QString statusDateText();
// "操作员:" + operator name.
QString operatorPanelText();
// "【自动备份到" + folder + "】" or "【手工备份】" when backup has exactly one row; empty otherwise.
QString backupPanelText();
// company name + " 计件工资管理系统Ver" + version + "[" + account set name + "帐套]".
QString windowTitle(const QString &companyName, const QString &accountName);

// Adds the modules row and the administrator's grant of ActionPlkkjblr when missing.
void EnsureBatchDeductionModule();
// Adds the modules row and the administrator's grant of ActionGzbCx when missing, and
// then the administrator's grant of ActionPermission when that is missing.
void EnsureGzbCxModule();

// Deletes program folder + "tmp.jpg" and writes the company picture there when
// there is one; the file's path when it exists afterwards, else empty.
QString writeCompanyPicture();

} // namespace MainWindowRules
