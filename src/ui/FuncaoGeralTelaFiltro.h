#pragma once
// The field-filter dialog of the field-list report builders (AdicionarFiltro):
// the joint "E"/"OU", "Ordenar", "Nulo" and one edit per kind of condition.
// OK builds the condition over bound parameters (FuncaoGeral::AdicionarFiltro
// in data/FuncaoGeralArquivos.h); the caller appends the condition to its
// filter, binds the parameters, and adds the field to its ordering when
// `ordenar` is set.

#include "data/FuncaoGeralArquivos.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace data {
class MessageSink;
}

namespace ui {

class TFrmAdicionarFiltro : public QDialog
{
    Q_OBJECT

public:
    // `sequencia` numbers the parameters of the condition (see
    // FuncaoGeral::AdicionarFiltro); it advances only when a condition is made.
    // `mensagens` shows the refusals (not owned; must outlive the dialog).
    TFrmAdicionarFiltro(const QString& campo, const QString& caption, int left, int top, int& sequencia,
                        data::MessageSink& mensagens, QWidget* parent = nullptr);

    // The condition made by OK; empty condition when cancelled or refused.
    const FuncaoGeral::ResultadoFiltro& resultado() const { return m_resultado; }

    QRadioButton* RBE = nullptr;
    QRadioButton* RBOU = nullptr;
    QCheckBox* CBOrdenar = nullptr;
    QCheckBox* CBNulo = nullptr;
    QLineEdit* EIniciado = nullptr;
    QLineEdit* ETerminado = nullptr;
    QLineEdit* EContendo = nullptr;
    QLineEdit* EEntreInicio = nullptr;
    QLineEdit* EEntreFim = nullptr;
    QLineEdit* EMenor = nullptr;
    QLineEdit* EMaior = nullptr;
    QLineEdit* EIgual = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;

private:
    void BTNOKClick();
    QLineEdit* addEdit(const QString& label, int top, const QString& name);

    QString m_campo;
    int* m_sequencia;
    data::MessageSink& m_mensagens;
    FuncaoGeral::ResultadoFiltro m_resultado;
};

// Shows the dialog modally at (left, top) and returns what it made: the
// condition (" AND (CAMPO = :FILTRO1)" and the like) with its parameters and
// the "Ordenar" flag; an empty condition when the operator cancelled or broke
// a rule (the rule's message was shown). Null `mensagens`: message boxes.
FuncaoGeral::ResultadoFiltro AdicionarFiltro(const QString& campo, const QString& caption, int left, int top,
                                             int& sequencia, data::MessageSink* mensagens = nullptr,
                                             QWidget* parent = nullptr);

} // namespace ui
