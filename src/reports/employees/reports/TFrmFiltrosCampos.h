#pragma once
// "Filtragem de campos": one configuration of a chosen field of the
// customised employee report (a condition on its value or its size).

#include "reports/employees/reports/RelFuncPerFiltros.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace data {
class MessageSink;
}

namespace reports::employees {

class TFrmFiltrosCampos : public QDialog
{
    Q_OBJECT

public:
    // `campo` the field's name in the report rows, `tipo` its kind.
    TFrmFiltrosCampos(const QString& campo, const QString& tipo, data::MessageSink& mensagens,
                      QWidget* parent = nullptr);

    QString CAMPO, TIPO;
    // What OK made (empty condition when cancelled).
    SaidaFiltroCampo resultado;

    QLineEdit* EInicioCom = nullptr;
    QLineEdit* EFimCom = nullptr;
    QLineEdit* EContendo = nullptr;
    QLineEdit* EEntreIni = nullptr;
    QLineEdit* EEntreFim = nullptr;
    QLineEdit* EMenor = nullptr;
    QLineEdit* EMaior = nullptr;
    QLineEdit* EIgual = nullptr;
    QLineEdit* EDiferente = nullptr;
    QSpinBox* seTamanho = nullptr;
    QRadioButton* RBSimVazio = nullptr;
    QRadioButton* RBNaoVazio = nullptr;
    QRadioButton* RbTodos = nullptr;
    QRadioButton* RBAnd = nullptr;
    QRadioButton* RBOR = nullptr;
    QCheckBox* Cbordenar = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;

    // OK: the checks in order; true when a configuration was made.
    bool BTNOKClick();
    EntradaFiltroCampo entrada() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    data::MessageSink& m_mensagens;
};

} // namespace reports::employees
