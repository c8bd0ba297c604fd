#pragma once
// The advanced filter of the older report filters: on one page per register
// (bonds, organs, sectors, sources, postings, departments, positions) the
// operator builds a list of codes to include ("Seleção") or exclude
// ("Deselecão"). On OK each list becomes the condition tail the calling filter
// appends after its column: "in(1,3)", "not in('0000001','0000002')", or
// empty. Every code is checked when it enters a list (a number for the
// registers, digits for a bond's registration), so the texts hold nothing but
// those; callers that prefer bound values use the lists and inCondition.

#include "data/FuncaoGeralSql.h"
#include "ui/SearchWriteBack.h"
#include "ui/TFormSearch.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace ui {

class TFrmFiltroAvanc : public QDialog
{
    Q_OBJECT

public:
    enum Pagina { Func, Orgao, Setor, Fonte, Lotacao, Depto, Cargo, NumPaginas };

    // The condition tails, as the calling filter reads them after OK.
    struct Resultado
    {
        QString FA_Func, FA_Orgao, FA_Setor, FA_Fonte, FA_Lotacao, FA_Depto, FA_Cargo;
    };

    struct PaginaUi
    {
        QLineEdit* edit = nullptr;        // EMatric, EOrg, ESet, EFonte, ELot, EDepto, ECar
        QLabel* label = nullptr;          // LFunc, LOrg, LSet, LFonte, LLot, LDepto, LCar
        QTreeWidget* lista = nullptr;     // LVFunc, LVOrg, LVSet, LVFON, LVLOT, LVDEP, LVCar
        QComboBox* tipo = nullptr;        // CBBFUN, CBBORG, CBBSET, CBBFON, CBBLOT, CBBDEP, CBBCAR
        QPushButton* adicionar = nullptr;
        QPushButton* excluir = nullptr;
    };

    // `busca`: the main and auxiliary data modules and the statement
    // environment for the keyed search (F2) and the name lookups; its
    // nomeform and tabSearch are set here.
    explicit TFrmFiltroAvanc(const FormSearchContext& busca, QWidget* parent = nullptr);
    ~TFrmFiltroAvanc() override;

    // The name shown beside a typed code (empty when unknown): the shared
    // lookups by code unless replaced (tests, forms on another database).
    std::function<QString(Pagina, const QString& codigo)> buscarNome;

    // "&Adicionar": appends the page's code (trimmed) with the label's text;
    // refuses, with a message, an empty or invalid code. False when refused.
    bool CriarLista(Pagina pagina);
    // "&Excluir": removes the selected items.
    void excluirSelecionados(Pagina pagina);
    // F2 in a code edit: the keyed search with the page's key.
    void abrirBusca(Pagina pagina);

    // The results of the last OK (empty until then, and after Cancel).
    const Resultado& resultado() const { return m_resultado; }
    // The codes of a page's list, in order.
    QStringList codigos(Pagina pagina) const;
    // Whether a page excludes its list (no choice in the combo also excludes).
    bool excluiLista(Pagina pagina) const;
    // The search key of a page's F2.
    static QString chaveBusca(Pagina pagina);

    // Builds the results from the lists (BTNOKClick without closing).
    Resultado montarResultado() const;

    PaginaUi pagina(Pagina p) const { return m_paginas[std::size_t(p)]; }
    QTabWidget* Paginas = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString nomePadrao(Pagina pagina, const QString& codigo) const;
    void aviso(const QString& texto);

    FormSearchContext m_busca;
    std::array<PaginaUi, NumPaginas> m_paginas;
    Resultado m_resultado;
};

// A condition over bound values for a list of codes: " AND COLUMN IN
// (:PREFIX1, :PREFIX2)" (or NOT IN) with its values; empty for an empty list.
// The column must be a plain column name (optionally with its alias).
struct InCondition
{
    QString sql;
    FuncaoGeral::SqlParams params;
};
InCondition inCondition(const QString& column, const QStringList& codes, bool exclude, const QString& prefix);

} // namespace ui
