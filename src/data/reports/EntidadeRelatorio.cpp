#include "data/reports/EntidadeRelatorio.h"

#include "platform/system/Installation.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <memory>
#include <stdexcept>

namespace data {

QString EntidadeEmUso::linhaEndereco() const
{
    return report::formatEntityAddress(endereco, nrua, bairro, municipio, uf);
}

EntidadeEmUso entidadeEmUso(const FuncaoGeral::DbCtx& c)
{
    EntidadeEmUso e;
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT E.RAZAO_SOCIAL, E.INSCRICAO, E.ENDERECO, E.NRUA, E.BAIRRO, E.CEP, E.LOGO_ENT, "
                                          "M.NOME_MUNICIPIO, M.COD_UF FROM ENTIDADE E "
                                          "LEFT JOIN MUNICIPIO M ON M.COD_IBGE = E.COD_IBGE "
                                          "WHERE E.ENT_PADRAO = 'S' ORDER BY E.CODIGO"),
                           {}, false, c.env);
    if (q.next()) {
        e.razaoSocial = q.value(QStringLiteral("RAZAO_SOCIAL")).toString().trimmed();
        e.inscricao = q.value(QStringLiteral("INSCRICAO")).toString().trimmed();
        e.endereco = q.value(QStringLiteral("ENDERECO")).toString();
        e.nrua = q.value(QStringLiteral("NRUA")).toString();
        e.bairro = q.value(QStringLiteral("BAIRRO")).toString();
        e.cep = q.value(QStringLiteral("CEP")).toString().trimmed();
        e.municipio = q.value(QStringLiteral("NOME_MUNICIPIO")).toString();
        e.uf = q.value(QStringLiteral("COD_UF")).toString();
        e.logo = q.value(QStringLiteral("LOGO_ENT")).toBytes();
    }
    q.close();
    return e;
}

report::EntityInfo entidadeRelatorio(const FuncaoGeral::DbCtx& c, bool comLogo)
{
    const EntidadeEmUso d = entidadeEmUso(c);
    report::EntityInfo e;
    e.name = d.razaoSocial;
    e.cnpj = d.inscricao;
    e.address = d.linhaEndereco();
    if (comLogo)
        e.logo = d.logo;
    if (comLogo && e.logo.isEmpty()) {
        const QString raiz = c.env.root.isEmpty() ? sys::installationRoot() : c.env.root;
        QFile f(QDir(raiz).filePath(QStringLiteral("logo/logo.jpg")));
        if (f.open(QIODevice::ReadOnly))
            e.logo = f.readAll();
    }
    return e;
}

report::Value valorRelatorio(const db::Value& v)
{
    const db::Value::Storage& s = v.storage();
    if (std::holds_alternative<std::monostate>(s))
        return {};
    if (const auto* t = std::get_if<QString>(&s))
        return t->trimmed();
    if (const auto* m = std::get_if<sys::Currency>(&s))
        return *m;
    if (const auto* i = std::get_if<std::int64_t>(&s))
        return *i;
    if (const auto* d = std::get_if<QDate>(&s))
        return *d;
    if (const auto* dt = std::get_if<QDateTime>(&s))
        return *dt;
    if (const auto* x = std::get_if<double>(&s))
        return *x;
    if (const auto* b = std::get_if<QByteArray>(&s))
        return *b;
    return v.toString();
}

QStringList colunasRelatorio(const db::Query& q)
{
    QStringList nomes;
    QSet<QString> vistos;
    for (const db::Column& col : q.columns()) {
        QString nome = col.name.toUpper();
        if (vistos.contains(nome))
            nome += u'1';
        vistos.insert(nome);
        nomes << nome;
    }
    return nomes;
}

std::vector<report::Value> linhaRelatorio(const db::Query& q)
{
    const int n = int(q.columns().size());
    std::vector<report::Value> linha;
    linha.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        linha.push_back(valorRelatorio(q.value(i)));
    return linha;
}

ColunasRelatorio::ColunasRelatorio(const db::Query& q, const QStringList& colunas)
{
    const QStringList todas = colunasRelatorio(q);
    if (colunas.isEmpty()) {
        nomes = todas;
        return;
    }
    nomes = colunas;
    for (const QString& nome : colunas) {
        const auto i = todas.indexOf(nome.toUpper());
        if (i < 0)
            throw std::invalid_argument("the report's rows have no column " + nome.toStdString());
        posicoes.push_back(int(i));
    }
}

std::vector<report::Value> ColunasRelatorio::linha(const db::Query& q) const
{
    if (posicoes.empty())
        return linhaRelatorio(q);
    std::vector<report::Value> l;
    l.reserve(posicoes.size());
    for (int i : posicoes)
        l.push_back(valorRelatorio(q.value(i)));
    return l;
}

report::DataSource cursorRelatorio(db::Query q, const QStringList& colunas, int esperadas)
{
    auto consulta = std::make_shared<db::Query>(std::move(q));
    auto escolhidas = std::make_shared<const ColunasRelatorio>(*consulta, colunas);
    return report::DataSource::cursor(
        escolhidas->nomes,
        [consulta, escolhidas](std::vector<report::Value>& linha) {
            if (!consulta->next()) {
                consulta->close();
                return false;
            }
            linha = escolhidas->linha(*consulta);
            return true;
        },
        esperadas);
}

} // namespace data
