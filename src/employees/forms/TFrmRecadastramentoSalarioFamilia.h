#pragma once
// "Recadastramento de Salário Família": the children whose family-allowance
// dependency must be renewed in the re-registration month in course, in two
// lists (not re-registered, re-registered), and "&Executar", which writes
// their new expiry dates. When the configuration lacks one of the two months
// it says so, and where they are set, and closes.

#include "employees/RecadastramentoSF.h"

#include "data/MessageSink.h"
#include "ui/ExceptionHook.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDm;

namespace employees::forms {

// What the form says when the configuration lacks a re-registration month.
QString mensagemMesesRecadastramento();

class TFrmRecadastramentoSalarioFamilia : public QDialog
{
    Q_OBJECT

public:
    // `compAberta`: the open competence (YYYYMM). `errorHandler`: the application's (empty: message and rollback).
    TFrmRecadastramentoSalarioFamilia(TDm& dm, const QString& compAberta, data::MessageSink* messages,
                                      ui::ExceptionHandler errorHandler = {}, QWidget* parent = nullptr);

    // True when the configuration lacks a month: the form says so as soon as it is shown, and closes.
    bool fechaAoAbrir() const { return !m_meses.validos(); }
    bool primeiroMes() const { return m_primeiro; }

    QComboBox* cbMes = nullptr;
    QTableWidget* grdEsquerda = nullptr;
    QTableWidget* grdDireita = nullptr;
    QLineEdit* edFiltroEsquerda = nullptr;
    QLineEdit* edFiltroDireita = nullptr;
    QPushButton* btnDireita = nullptr;
    QPushButton* btnEsquerda = nullptr;
    QPushButton* btnTodosDireita = nullptr;
    QPushButton* btnTodosEsquerda = nullptr;
    QPushButton* btnExecutar = nullptr;

    const std::vector<CandidatoSF>& esquerda() const { return m_esquerda; }
    const std::vector<CandidatoSF>& direita() const { return m_direita; }

public slots:
    void moverSelecionados(bool paraDireita);
    void moverTodos(bool paraDireita);
    void executar();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void preencher(QTableWidget* grade, const std::vector<CandidatoSF>& linhas, const QString& filtro);
    void atualizar();
    void falha(std::exception_ptr e);

    TDm& m_dm;
    QString m_comp;
    data::MessageSink* m_messages;
    ui::ExceptionHandler m_errorHandler;
    MesesRecadastramento m_meses;
    bool m_primeiro = true;
    bool m_falhou = false;   // the configuration could not be read: its failure was told instead
    std::vector<CandidatoSF> m_esquerda;
    std::vector<CandidatoSF> m_direita;
};

} // namespace employees::forms
