#include "data/TDmPesquisa.h"

#include "data/TDm.h"
#include "platform/dataset/DatasetError.h"

TDmPesquisa::TDmPesquisa(TDm& dm, QObject* parent)
    : QObject(parent), m_dm(dm)
{
}

TDmPesquisa::SearchList& TDmPesquisa::addList(const QString& name, const QString& sql, std::vector<SearchParam> params)
{
    SearchList& l = m_lists[name];
    if (!l.dataset) {
        l.dataset = new ds::Dataset(m_dm.VADIravid, this);
        l.dataset->setObjectName(name);
        l.dataset->setReadOnly(true);
    }
    l.dataset->setSql(sql);
    l.params = std::move(params);
    return l;
}

TDmPesquisa::SearchList& TDmPesquisa::list(const QString& name)
{
    auto it = m_lists.find(name);
    if (it == m_lists.end())
        throw ds::DatasetError(QStringLiteral("Lista de pesquisa desconhecida: %1").arg(name));
    return *it;
}
