#include "access/TabelasOficiais.h"

#include "access/ListasReferencia.h"
#include "platform/db/ScriptRunner.h"

#include <QDate>
#include <QFile>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace acesso {

namespace {
namespace tabelas_oficiais_impl {

// The tables a version may belong to, with the short name of their records.
struct TabelaVersionada
{
    const char* tabela;
    const char* curto;
};
constexpr TabelaVersionada kTabelas[] = {
    {"INSS_DESC_PREV", "INSS"},   {"PIRRF", "IRRF"},          {"IRRF_REDUCAO", "IRRF_REDUCAO"},
    {"CAD_SALARIO", "SAL_MINIMO"}, {"INSS_SAL_FAMILIA", "SAL_FAMILIA"},
};

const TabelaVersionada* tabelaVersionada(const QString& tabela)
{
    for (const TabelaVersionada& t : kTabelas)
        if (tabela == QLatin1String(t.tabela))
            return &t;
    return nullptr;
}

[[noreturn]] void oficialInvalida(int linha, const QString& motivo)
{
    throw std::runtime_error(
        QStringLiteral("Tabelas oficiais inválidas, linha %1: %2").arg(linha).arg(motivo).toStdString());
}

int colunaOficial(const QStringList& colunas, const char* nome)
{
    return int(colunas.indexOf(QLatin1String(nome)));
}

// The row without the column `i`.
std::vector<db::Value> semColunaOficial(const std::vector<db::Value>& linha, int i)
{
    std::vector<db::Value> r = linha;
    r.erase(r.begin() + i);
    return r;
}

void inserirOficiais(db::Transaction& tx, const QString& tabela, const QStringList& colunas,
             const std::vector<std::vector<db::Value>>& linhas)
{
    QStringList marcas;
    for (int i = 0; i < colunas.size(); ++i)
        marcas << QStringLiteral(":V%1").arg(i);
    db::Query q(tx, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
    for (const std::vector<db::Value>& linha : linhas) {
        for (int i = 0; i < int(linha.size()); ++i)
            q.bindAt(i, linha[std::size_t(i)]);
        q.executeUpdate();
    }
}

// The statement without the comments before it.
QString semComentarioInicial(QString texto)
{
    while (true) {
        texto = texto.trimmed();
        if (texto.startsWith(QLatin1String("/*"))) {
            const qsizetype fim = texto.indexOf(QLatin1String("*/"));
            if (fim < 0)
                return QString();
            texto = texto.mid(fim + 2);
        } else if (texto.startsWith(QLatin1String("--"))) {
            const qsizetype fim = texto.indexOf(u'\n');
            texto = fim < 0 ? QString() : texto.mid(fim + 1);
        } else {
            return texto;
        }
    }
}

} // namespace tabelas_oficiais_impl
} // namespace

using namespace tabelas_oficiais_impl;

QString VersaoOficial::nomeAtualizacao() const
{
    const TabelaVersionada* t = tabelaVersionada(tabela);
    return QStringLiteral("OFICIAL_") + QLatin1String(t ? t->curto : "") + QLatin1Char('_') + validade;
}

TabelasOficiais lerTabelasOficiais(const QString& sql)
{
    TabelasOficiais r;
    std::map<std::int64_t, std::size_t> porCodTab;   // the text's COD_TAB -> its version
    for (const db::ScriptStatement& s : db::ScriptRunner::split(sql)) {
        if (s.kind != db::ScriptStatement::Kind::Sql)
            continue;
        const QString texto = semComentarioInicial(s.text);
        const QString simples = texto.simplified();
        if (simples.startsWith(QLatin1String("SET GENERATOR"), Qt::CaseInsensitive))
            continue;
        if (!simples.startsWith(QLatin1String("INSERT "), Qt::CaseInsensitive)) {
            r.criacao << texto;
            continue;
        }
        Insercao ins = lerInsercao(texto, s.line);
        if (ins.tabela == QLatin1String("ITENS_IRRF")) {
            const int ct = colunaOficial(ins.colunas, "COD_TAB");
            const auto it = ct < 0 ? porCodTab.end() : porCodTab.find(ins.valores[std::size_t(ct)].toInt());
            if (it == porCodTab.end())
                oficialInvalida(s.line, QStringLiteral("faixa sem tabela"));
            VersaoOficial& v = r.versoes[it->second];
            const QStringList colunas = [&] { QStringList c = ins.colunas; c.removeAt(ct); return c; }();
            if (!v.faixas.empty() && v.colunasFaixas != colunas)
                oficialInvalida(s.line, QStringLiteral("colunas diferentes das outras faixas"));
            v.colunasFaixas = colunas;
            v.faixas.push_back(semColunaOficial(ins.valores, ct));
            continue;
        }
        if (!tabelaVersionada(ins.tabela))
            oficialInvalida(s.line, QStringLiteral("tabela %1").arg(ins.tabela));
        QString validade;
        if (ins.tabela == QLatin1String("CAD_SALARIO")) {
            const int d = colunaOficial(ins.colunas, "DAT_VIRG");
            const QDate data = d < 0 ? QDate() : QDate::fromString(ins.valores[std::size_t(d)].toString(), Qt::ISODate);
            if (!data.isValid())
                oficialInvalida(s.line, QStringLiteral("vigência"));
            ins.valores[std::size_t(d)] = db::Value(data);
            validade = data.toString(QStringLiteral("yyyyMMdd"));
        } else {
            const int a = colunaOficial(ins.colunas, "ANO_VIRG");
            const int m = colunaOficial(ins.colunas, "MES_VIRG");
            if (a < 0 || m < 0)
                oficialInvalida(s.line, QStringLiteral("vigência"));
            validade = ins.valores[std::size_t(a)].toString() + ins.valores[std::size_t(m)].toString();
            if (validade.size() != 6)
                oficialInvalida(s.line, QStringLiteral("vigência"));
        }
        std::int64_t codTab = 0;
        if (ins.tabela == QLatin1String("PIRRF")) {
            const int ct = colunaOficial(ins.colunas, "COD_TAB");
            if (ct < 0)
                oficialInvalida(s.line, QStringLiteral("tabela sem COD_TAB"));
            codTab = ins.valores[std::size_t(ct)].toInt();
            ins.colunas.removeAt(ct);
            ins.valores = semColunaOficial(ins.valores, ct);
        }
        auto v = std::find_if(r.versoes.begin(), r.versoes.end(), [&](const VersaoOficial& x) {
            return x.tabela == ins.tabela && x.validade == validade;
        });
        if (v == r.versoes.end() || ins.tabela == QLatin1String("PIRRF")) {
            if (v != r.versoes.end())
                oficialInvalida(s.line, QStringLiteral("duas tabelas do imposto de renda da mesma vigência"));
            r.versoes.push_back({ins.tabela, validade, ins.colunas, {}, {}, {}});
            v = r.versoes.end() - 1;
            if (codTab)
                porCodTab[codTab] = r.versoes.size() - 1;
        } else if (v->colunas != ins.colunas) {
            oficialInvalida(s.line, QStringLiteral("colunas diferentes das outras linhas de %1").arg(ins.tabela));
        }
        v->linhas.push_back(std::move(ins.valores));
    }
    return r;
}

const TabelasOficiais& tabelasOficiais()
{
    static const TabelasOficiais tabelas = [] {
        QFile f(QStringLiteral(":/schema/97_tabelas_oficiais.sql"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("As tabelas oficiais não estão no programa.");
        return lerTabelasOficiais(QString::fromUtf8(f.readAll()));
    }();
    return tabelas;
}

bool versaoPresente(db::Transaction& tx, const VersaoOficial& versao)
{
    if (versao.tabela == QLatin1String("CAD_SALARIO"))
        return !db::scalar(tx, QStringLiteral("SELECT FIRST 1 1 FROM CAD_SALARIO WHERE DAT_VIRG = :D"),
                           {{QStringLiteral("D"), QDate::fromString(versao.validade, QStringLiteral("yyyyMMdd"))}})
                    .isNull();
    if (!tabelaVersionada(versao.tabela))
        throw std::invalid_argument("tabela sem vigência");
    return !db::scalar(tx, QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE ANO_VIRG = :A AND MES_VIRG = :M").arg(versao.tabela),
                       {{QStringLiteral("A"), versao.validade.left(4)}, {QStringLiteral("M"), versao.validade.mid(4)}})
                .isNull();
}

void incluirVersao(db::Transaction& tx, const VersaoOficial& versao)
{
    if (versao.tabela != QLatin1String("PIRRF")) {
        inserirOficiais(tx, versao.tabela, versao.colunas, versao.linhas);
        return;
    }
    const db::Value codTab = db::scalar(tx, QStringLiteral("SELECT GEN_ID(GEN_PIRRF_ID, 1) FROM RDB$DATABASE"));
    const auto comChave = [&](const QStringList& colunas, const std::vector<std::vector<db::Value>>& linhas) {
        std::vector<std::vector<db::Value>> r;
        for (std::vector<db::Value> l : linhas) {
            l.insert(l.begin(), codTab);
            r.push_back(std::move(l));
        }
        return std::make_pair(QStringList{QStringLiteral("COD_TAB")} + colunas, r);
    };
    const auto [colunas, linhas] = comChave(versao.colunas, versao.linhas);
    inserirOficiais(tx, QStringLiteral("PIRRF"), colunas, linhas);
    if (!versao.faixas.empty()) {
        const auto [colunasFaixas, faixas] = comChave(versao.colunasFaixas, versao.faixas);
        inserirOficiais(tx, QStringLiteral("ITENS_IRRF"), colunasFaixas, faixas);
    }
}

} // namespace acesso
