#include "payroll/reports/RelatoriosComuns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace payroll::reports {

QLineEdit* campoBanco(QWidget* area)
{
    auto* row = qobject_cast<QHBoxLayout*>(area->layout());
    if (!row)
        row = new QHBoxLayout(area);
    auto* banco = new QLineEdit(area);
    banco->setObjectName(QStringLiteral("EBanco"));
    banco->setMaxLength(3);
    banco->setMaximumWidth(50);
    QObject::connect(banco, &QLineEdit::textEdited, banco, [banco](const QString& t) {
        if (t != t.toUpper())
            banco->setText(t.toUpper());
    });
    auto* rotulo = new QLabel(QStringLiteral("Banco"), area);
    rotulo->setBuddy(banco);
    row->addWidget(rotulo);
    row->addWidget(banco);
    row->addStretch(1);
    return banco;
}

} // namespace payroll::reports
