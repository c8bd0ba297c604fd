#pragma once
// The search data module: the candidate lists of the search dialogs. Each list
// is a query over the main transaction whose parameters the dialog fills with
// the operator's search text (compared with like), in order, under the captions
// it shows; parameters named PRIV_... are set by the caller and never shown.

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
        QString name;       // parameter of the statement (":NOME")
        QString caption;    // "Nome", "Código" ...; empty for PRIV_ parameters
        bool isPrivate() const { return name.startsWith(QLatin1String("PRIV_")); }
    };

    struct SearchList
    {
        ds::Dataset* dataset = nullptr;
        std::vector<SearchParam> params;
    };

    explicit TDmPesquisa(TDm& dm, QObject* parent = nullptr);

    // Registers a list: its statement and its parameters in order.
    SearchList& addList(const QString& name, const QString& sql, std::vector<SearchParam> params);
    bool hasList(const QString& name) const { return m_lists.contains(name); }
    // DatasetError when unknown.
    SearchList& list(const QString& name);
    QStringList listNames() const { return m_lists.keys(); }

private:
    TDm& m_dm;
    QHash<QString, SearchList> m_lists;
};
