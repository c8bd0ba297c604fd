#pragma once
// The search data module: the candidate lists of the search dialogs. Each list
// is a query whose parameters come in a fixed order: first one searchable
// parameter per searchable column (compared with like, number columns cast to
// text, the conditions joined by OR), then the private parameters (named
// PRIV_..., set by the caller or by the dialog and never shown), whose
// conditions are joined by AND. A searchable parameter left null matches
// nothing, so a search fills only the chosen one. Every value reaches the
// statement as a bound parameter.
//
// All lists run on the main transaction except the three SAGRES-PB lists,
// which run on the transaction of the SAGRES-PB database handed in with
// setSagresTransaction.

#include "platform/dataset/Dataset.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <vector>

class TDm;

class TDmPesquisa : public QObject
{
    Q_OBJECT

public:
    struct SearchParam
    {
        QString name;       // parameter of the statement (":NOME" is "NOME")
        QString caption;    // "Nome", "Código" ...; empty for private parameters
        // A private parameter: its name begins with "PRIV" (any case).
        bool isPrivate() const { return name.left(4).compare(QLatin1String("PRIV"), Qt::CaseInsensitive) == 0; }
    };

    struct SearchList
    {
        QString name;
        ds::Dataset* dataset = nullptr;
        std::vector<SearchParam> params;
        bool sagres = false;            // runs on the SAGRES-PB database

        bool hasParam(const QString& name) const;
        // The searchable parameters, in order.
        std::vector<const SearchParam*> searchable() const;
    };

    // The longest search text (the search dialogs' edits take no more).
    static constexpr int kMaxSearchText = 200;

    explicit TDmPesquisa(TDm& dm, QObject* parent = nullptr);

    TDm& dm() const { return m_dm; }

    // Registers a list: its statement and its parameters in order. Every
    // parameter starts null.
    SearchList& addList(const QString& name, const QString& sql, std::vector<SearchParam> params);
    bool hasList(const QString& name) const { return m_lists.contains(name); }
    // DatasetError when unknown.
    SearchList& list(const QString& name);
    QStringList listNames() const { return m_lists.keys(); }

    // The SAGRES-PB database's transaction (null: not connected). The three
    // SAGRES-PB lists are closed and moved to it.
    void setSagresTransaction(db::Transaction* tx);

    // The caption shown for a searchable parameter: its own caption, or the
    // caption of the raw names NUMERO, CODIGO, DESCRICAO, NOME, NR_FONTE,
    // NR_UNI_ORC, UNI_ORC and SITUACAO, or the name unchanged.
    static QString captionOf(const SearchParam& param);

    // Runs a search: every searchable parameter null except the one at
    // `searchIndex` (among the searchable ones), which takes `text` followed by
    // "%"; the private parameters keep the values the caller gave. The text is
    // taken as typed: "%" and "_" in it are wildcards. The list reopens on its
    // first row, in the order of its statement. DatasetError for a text longer
    // than kMaxSearchText or a SAGRES-PB list without its database.
    static void search(SearchList& list, int searchIndex, const QString& text);

    // Calculation handler of cdsFindUnidOrc: NUM_ORG_UO is the organ number
    // followed by the budget unit's number, empty when there is none.
    void cdsFindUnidOrcCalcFields(ds::Dataset& dataset);

private:
    void createLists();

    TDm& m_dm;
    QHash<QString, SearchList> m_lists;
};
