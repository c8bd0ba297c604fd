#pragma once
// The code picker: a small modal dialog listing one fixed code table, or the
// entity's bank accounts of one bank, as a flat list. A click on an entry
// hands parts of it back to the form that opened the picker and closes it;
// Escape closes it without handing anything back.
//
//   ui::ReceptorPorNome receptor(this);          // writes into this form's controls by name
//   ui::TFArvore::mostrar({codelists::kAfastamento, sessao.nomeform, &receptor, &dm}, this);

#include "data/FuncaoGeralSql.h"
#include "ui/CodeLists.h"

#include <QDialog>
#include <QPointer>

#include <vector>

class QTreeWidget;
class TDm;

namespace ui {

// Receives the picker's choice, control by control, in writing order.
class IReceptorArvore
{
public:
    virtual ~IReceptorArvore() = default;
    // `controle` is the object name the calling form gives the control.
    virtual void receber(const QString& controle, const QString& valor) = 0;
};

// Writes into the child controls of a form found by object name: line edits
// (data-aware ones write their field), labels, editable combo boxes (the text)
// and other combo boxes (the first item that begins with the value). A name
// the form lacks is skipped.
class ReceptorPorNome : public IReceptorArvore
{
public:
    explicit ReceptorPorNome(QWidget* formulario) : m_form(formulario) {}
    void receber(const QString& controle, const QString& valor) override;

private:
    QPointer<QWidget> m_form;
};

class TFArvore : public QDialog
{
    Q_OBJECT

public:
    struct Contexto
    {
        QString varvore;                    // which list
        QString nomeform;                   // the form in front (account lists pick the receiver by it)
        IReceptorArvore* receptor = nullptr;
        TDm* dm = nullptr;                  // account lists: read through its TblContas
        FuncaoGeral::SqlEnv env;            // where a failed statement is reported
        QString campoOrigem;                // service types and payment forms: the edit that opened the list
    };

    explicit TFArvore(Contexto contexto, QWidget* parent = nullptr);

    // Creates the picker, shows it modally and answers whether something was handed back. An
    // account list without accounts is not shown: the clerk is told that the bank has none and
    // where to register one (through `contexto.env.mensagens`, a message box when none).
    static bool mostrar(const Contexto& contexto, QWidget* parent = nullptr);

    QTreeWidget* Arvore = nullptr;

    int quantidade() const;
    QString textoEntrada(int linha) const;
    // Hands back the entry of that row (none for -1 or a row out of range) and closes.
    void escolher(int linha);
    bool devolveu() const { return m_devolveu; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void preencher();
    void carregarContas(const codelists::ListaArvore& lista);

    Contexto m_ctx;
    std::vector<codelists::EntradaConta> m_contas;
    bool m_ehContas = false;
    bool m_falhou = false;     // the account list could not be read (its error shown)
    bool m_devolveu = false;
    bool m_escolheu = false;   // one choice per opening (Enter reaches the list and the dialog)
};

} // namespace ui
