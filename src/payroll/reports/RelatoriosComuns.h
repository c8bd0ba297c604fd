#pragma once
// What the payroll-operation report filters share.

#include <QString>

class QLineEdit;
class QWidget;

namespace payroll::reports {

inline const QString kMsgConsultaVazia = QStringLiteral("Essa consulta não retornou nenhum registro.");

// The bank code edit "Banco" (three characters, capitals) in the filter's own panel.
QLineEdit* campoBanco(QWidget* area);

} // namespace payroll::reports
