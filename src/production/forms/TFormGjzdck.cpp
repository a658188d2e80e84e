/*
 * Shows a fixed page of advice on setting piece prices, built wholly in the constructor without
 * reading any data. The text browser is the layout's only widget, so it fills the window and
 * follows its size.
 */
#include "TFormGjzdck.h"

#include <QTextBrowser>
#include <QVBoxLayout>

// Qt::Window gives the form its own top-level window even when it has a parent; the parent still
// owns and deletes it.
TFormGjzdck::TFormGjzdck(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormGjzdck"));
    setWindowTitle(QStringLiteral("工价制定参考"));
    auto *text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("GuideText"));
    // The advice describes what other forms do, such as prices kept per product and process, so a
    // change there needs new wording here.
    text->setHtml(QStringLiteral(
        "<h3>计件工价的制定方法</h3>"
        "<p><b>1. 先定目标工资，再定工价。</b>计件工价 = 该岗位熟练工人的目标日工资 ÷ 该工序的标准日产量。"
        "例如缝制工序目标日工资 120 元，熟练工每天能完成 400 件，工价约为 0.30 元/件。</p>"
        "<p><b>2. 用工时测定标准产量。</b>挑选中等熟练程度的工人，在正常条件下连续测定若干次，取平均单件工时，"
        "再加上 10%～15% 的宽放时间（休息、换线、取料等），得出标准工时；标准日产量 = 有效工作时间 ÷ 标准工时。"
        "标准日产量可以记入工序的\"目标工作量\"，供核对计划和产量时参考。</p>"
        "<p><b>3. 按难度和技能分级。</b>同一产品的不同工序难度不同，技能要求高、责任大或劳动强度大的工序，"
        "工价应相应提高；同一工序在不同产品上的难度也可能不同，所以本系统中工价按\"产品＋工序\"分别设置。</p>"
        "<p><b>4. 利用常用工序的参考单价。</b>在\"常用工序设置\"中为每道常用工序定一个参考单价，"
        "为产品增加工序时选中常用工序，名称和参考单价会自动填入，再按该产品的实际难度调整。"
        "以后修改参考单价，不会改变已经设置好的产品工序工价。</p>"
        "<p><b>5. 核算总成本。</b>一个产品所有工序工价之和就是它的计件人工成本，应与报价中的人工成本相符；"
        "新产品可以先试产一小批，按实际产量和工资水平检验工价是否合理。</p>"
        "<p><b>6. 调整要谨慎。</b>工价调整后，新录入的计件记录使用新工价；已录入尚未发放的记录可以用\"工价重算\"统一更新。"
        "调整前最好与工人沟通，避免因工价频繁变化引起不满。</p>"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(text);
    resize(560, 480);
}
