#include "courts/GeracaoSagresPI.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/FuncaoGeralSql.h"
#include "data/ChaveMatricula.h"
#include "data/OrdemBanco.h"
#include "platform/db/ValueBytes.h"
#include "platform/system/BlocosTemporarios.h"
#include "platform/system/OrdenacaoExterna.h"
#include "platform/system/RegistrosTemporarios.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <stdexcept>

namespace courts::sagrespi {

using data::AndamentoExportacao;
using data::ErrosExportacao;
using FuncaoGeral::DbCtx;
using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

namespace {

const QDate kDataMinima(1910, 1, 1);
// The act codes accepted for an active bond without pay or on leave.
const QString kAtosAceitos = QStringLiteral("_08_09_11_13_14_15_27_36_37_");

QString texto(const QryTemp& q, const char* coluna) { return q.value(QString::fromLatin1(coluna)).toString(); }
QString aparado(const QryTemp& q, const char* coluna) { return texto(q, coluna).trimmed(); }
QDate dataDe(const QryTemp& q, const char* coluna) { return q.value(QString::fromLatin1(coluna)).toDate(); }
sys::Currency moeda(const QryTemp& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    return v.isNull() ? sys::Currency() : v.toCurrency();
}
// The columns of an open selection by name, each looked up once: for the walks that read many
// columns of every bond.
class Colunas
{
public:
    explicit Colunas(QryTemp& q) : m_q(q) {}
    db::Value valor(const char* nome) const { return m_q.value(indice(nome)); }

private:
    int indice(const char* nome) const
    {
        for (const auto& [n, i] : m_indices)
            if (n == nome || std::strcmp(n, nome) == 0)
                return i;
        const int i = m_q.query().columnIndex(QString::fromLatin1(nome));
        if (i < 0)
            throw std::invalid_argument(std::string("unknown column ") + nome);
        m_indices.emplace_back(nome, i);
        return i;
    }
    QryTemp& m_q;
    mutable std::vector<std::pair<const char*, int>> m_indices;
};
QString texto(const Colunas& q, const char* coluna) { return q.valor(coluna).toString(); }
QString aparado(const Colunas& q, const char* coluna) { return texto(q, coluna).trimmed(); }
QDate dataDe(const Colunas& q, const char* coluna) { return q.valor(coluna).toDate(); }
bool vazio(const QString& v) { return v.trimmed().isEmpty(); }
bool vazioOuZero(const QString& v) { return v.trimmed().isEmpty() || v.trimmed() == QLatin1String("0"); }

const QString kTotalDeLinhas = QStringLiteral("TOTAL_DE_LINHAS");

// The statement with the number of rows of its whole selection on every row (a window count
// placed after the last column of the outer select), so the gauge needs no second read.
QString comTotal(const QString& sql)
{
    int profundidade = 0;
    bool aspas = false;
    for (qsizetype i = 0; i + 6 <= sql.size(); ++i) {
        const QChar ch = sql.at(i);
        if (ch == u'\'')
            aspas = !aspas;
        else if (aspas)
            continue;
        else if (ch == u'(')
            ++profundidade;
        else if (ch == u')')
            --profundidade;
        else if (profundidade == 0 && i > 0 && sql.at(i - 1).isSpace()
                 && sql.mid(i, 5).compare(QLatin1String("from "), Qt::CaseInsensitive) == 0)
            return sql.left(i) + QStringLiteral(", count(*) over () as ") + kTotalDeLinhas + u' ' + sql.mid(i);
    }
    throw std::logic_error("comTotal: statement without a top-level FROM");
}

// Opens the selection through SelectSQL (a failure saves the statement and shows its message);
// total() gives its number of rows once a row is read.
void abrir(const DbCtx& c, QryTemp& q, const QString& sql, const SqlParams& params)
{
    FuncaoGeral::SelectSQL(q, comTotal(sql), params, false, c.env);
}
qint64 total(const QryTemp& q) { return q.value(kTotalDeLinhas).toInt(); }

// The parameters of `params` that the statement's text names.
SqlParams usadosEm(const QString& texto, const SqlParams& params)
{
    SqlParams u;
    for (const auto& par : params)
        if (QRegularExpression(QStringLiteral(":%1\\b").arg(par.first)).match(texto).hasMatch())
            u.push_back(par);
    return u;
}

// Opens `colunas` + `de` + `ordem` with the parameters its text names.
void abrirSelecao(const DbCtx& c, QryTemp& q, const QString& colunas, const QString& de, const QString& ordem,
                  const SqlParams& params)
{
    const QString sql = colunas + u' ' + de + u' ' + ordem;
    FuncaoGeral::SelectSQL(q, sql, usadosEm(sql, params), false, c.env);
}

// Opens `colunas` + `de` + `ordem` and gives the number of rows `contagem` (a FROM and WHERE) holds,
// counted by a statement of its own: over a long sorted selection a window count costs the server
// more than the selection, and a count over the driving table alone costs little (it may then
// exceed the selection's rows: the gauge is completed at the end). Each statement takes the
// parameters its text names.
qint64 abrirContado(const DbCtx& c, QryTemp& q, const QString& colunas, const QString& de, const QString& ordem,
                    const QString& contagem, const SqlParams& params)
{
    QryTemp n(c.tx);
    FuncaoGeral::SelectSQL(n, QStringLiteral("select count(*) ") + contagem, usadosEm(contagem, params), false, c.env);
    const qint64 linhas = n.next() ? n.value(0).toInt() : 0;
    abrirSelecao(c, q, colunas, de, ordem, params);
    return linhas;
}

// The bonds each walk over them reads, counted together in one pass over the bonds (the gauges'
// maximums): those with a registration, those admitted up to the competence, and those active or
// dismissed in it.
struct VinculosContados
{
    qint64 comMatricula = 0, admitidos = 0, ativosOuDesligados = 0;
};
VinculosContados contarVinculos(const DbCtx& c, const Parametros& p)
{
    QryTemp n(c.tx);
    FuncaoGeral::SelectSQL(
        n,
        QStringLiteral("select count(v.MATRICULA), count(case when v.DAT_ADMISS <= :ULTIMO then 1 end), "
                       "count(case when v.ATIVO = 'S' or v.DATA_DESLIG between :PRIMEIRO and :ULTIMO then 1 end) "
                       "from VINCULOS_FUNCIONARIO v"),
        {{QStringLiteral("PRIMEIRO"), p.primeiroDia()}, {QStringLiteral("ULTIMO"), p.ultimoDia()}}, false, c.env);
    if (!n.next())
        return {};
    return {n.value(0).toInt(), n.value(1).toInt(), n.value(2).toInt()};
}

// A registration or act number as the history tables key it: the text without blanks at either
// end when it is one to nine digits; none otherwise.
std::optional<qint64> numeroChave(const db::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    const QString t = v.toString();
    qsizetype i = 0, j = t.size();
    while (i < j && t[i] == u' ')
        ++i;
    while (j > i && t[j - 1] == u' ')
        --j;
    if (j - i < 1 || j - i > 9)
        return std::nullopt;
    qint64 n = 0;
    for (qsizetype k = i; k < j; ++k) {
        if (t[k] < u'0' || t[k] > u'9')
            return std::nullopt;
        n = n * 10 + (t[k].unicode() - u'0');
    }
    return n;
}

// A bond with pay rows of the competence.
const char* kComFolha = "exists (select 1 from FOLHA fx where fx.MATRICULA = v.MATRICULA and fx.ANO_REF = :ANO "
                        "and fx.MES_REF = :MES)";

// The whole number a text holds, as the history tables' integer columns take it; null when
// empty; nullopt-with-error when it is not a number.
struct Inteiro
{
    bool valido = true;
    std::optional<qint64> valor;
};
Inteiro inteiro(const QString& t)
{
    const QString s = t.trimmed();
    if (s.isEmpty())
        return {};
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    if (!ok || n > 2147483647LL || n < -2147483648LL)
        return {false, std::nullopt};
    return {true, n};
}
db::Value valorInteiro(const std::optional<qint64>& v) { return v ? db::Value(*v) : db::Value(); }
std::optional<qint64> lido(const QryTemp& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

qint64 idServidor(const QString& matricula)
{
    const Inteiro i = inteiro(matricula);
    if (!i.valido || !i.valor)
        throw textfile::Error(QStringLiteral("A matrícula \"%1\" não é um número e não pode ser guardada no histórico "
                                             "do tribunal.")
                                  .arg(matricula.trimmed()));
    return *i.valor;
}

QString dataTexto(const QDate& d)
{
    return (d.isValid() ? d : QDate(1899, 12, 30)).toString(QStringLiteral("dd/MM/yyyy"));
}

// ------------------------------------------------------------------ checks

using Verificacao = std::function<void(ErrosExportacao&, AndamentoExportacao&)>;

const QString kErroFonte = QStringLiteral("ERRO_FONTE");
const QString kErroSetor = QStringLiteral("ERRO_SETOR");
const QString kErroVinculo = QStringLiteral("ERRO_VINCULO");
const QString kErroCargo = QStringLiteral("ERRO_CARGO");
const QString kErroDependente = QStringLiteral("ERRO_DEPENDENTE");
const QString kErroFuncionario = QStringLiteral("ERRO_FUNCIONARIO");
const QString kErroProvento = QStringLiteral("ERRO_PROVENTO");

const QString kTipoFonte = QStringLiteral("Erros nas Fontes de Recursos :");
const QString kTipoSetor = QStringLiteral("Erros nos Setores :");
const QString kTipoVinculo = QStringLiteral("Erros nos Vínculos :");
const QString kTipoCargo = QStringLiteral("Erros nos Cargos :");
const QString kTipoDependente = QStringLiteral("Erros nos Dependentes :");
const QString kTipoFuncionario = QStringLiteral("Erros nos Funcionários :");
const QString kTipoProvento = QStringLiteral("Erros nos Proventos :");

const QString kMsgAto6799 = QStringLiteral("Tipo de ato pessoal Deve ser Diferente de 6,7,99 por favor atualize os dados do Sagres.");

Verificacao validaFontes(const DbCtx& c)
{
    return [c](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q, QStringLiteral("select CODIGO, NOME, FONTES_SAGRESPI from FONTE where CODIGO <> 0"), {});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados das Fontes: "), n, total(q));
            if (vazio(texto(q, "FONTES_SAGRESPI")))
                e.adicionar(kErroFonte, kTipoFonte, aparado(q, "CODIGO"), aparado(q, "NOME"),
                            QStringLiteral("Preencha o tipo de Fonte do Sagres"));
        }
    };
}

Verificacao validaSetores(const DbCtx& c, const Parametros& p)
{
    const bool pi = p.variante() == Variante::PI;
    return [c, pi](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(
            c, q, QStringLiteral("select CODIGO, NOME, CD_FONTE, ID_CODIGO_UGESTORAADM from SETOR where CODIGO <> 0"), {});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Setores: "), n, total(q));
            const QString chave = aparado(q, "CODIGO"), nome = aparado(q, "NOME");
            if (vazioOuZero(texto(q, "CD_FONTE")))
                e.adicionar(kErroSetor, kTipoSetor, chave, nome, QStringLiteral("Preencha campo o Fonte"));
            if (pi && vazio(texto(q, "ID_CODIGO_UGESTORAADM")))
                e.adicionar(kErroSetor, kTipoSetor, chave, nome, QStringLiteral("Preencha o código da unidade gestora"));
        }
    };
}

Verificacao validaVinculos(const DbCtx& c)
{
    return [c](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(
            c, q, QStringLiteral("select CODIGO, NOME, CD_REGIME_SAGRES_PI, CD_VINCULO_SAGRES_PI from VINCULOS"), {});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Vínculos: "), n, total(q));
            const QString chave = aparado(q, "CODIGO"), nome = aparado(q, "NOME");
            if (vazioOuZero(texto(q, "CD_REGIME_SAGRES_PI")))
                e.adicionar(kErroVinculo, kTipoVinculo, chave, nome,
                            QStringLiteral("Preencha o campo Regime de Trabalho nos dados do Sagres do vínculo."));
            if (vazio(texto(q, "CD_VINCULO_SAGRES_PI")))
                e.adicionar(kErroVinculo, kTipoVinculo, chave, nome,
                            QStringLiteral("Preencha o campo Vínculo de Trabalho nos dados do Sagres do vínculo."));
        }
    };
}

Verificacao validaCargos(const DbCtx& c, const Parametros& p)
{
    const bool pe = p.variante() == Variante::PE;
    return [c, pe](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q, QStringLiteral("select CODIGO, NOME, CARGA_HORARIA, CD_TCE, ESCOLARIDADE from CARGOS"), {});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Cargos: "), n, total(q));
            const QString chave = aparado(q, "CODIGO"), nome = aparado(q, "NOME");
            if (vazioOuZero(texto(q, "CARGA_HORARIA")))
                e.adicionar(kErroCargo, kTipoCargo, chave, nome, QStringLiteral("Preencha o campo Carga horária semanal."));
            if (pe && vazioOuZero(texto(q, "CD_TCE")))
                e.adicionar(kErroCargo, kTipoCargo, chave, nome, QStringLiteral("Preencha o campo código do TCE."));
            if (vazio(texto(q, "ESCOLARIDADE")))
                e.adicionar(kErroCargo, kTipoCargo, chave, nome, QStringLiteral("Preencha o campo Escolaridade."));
        }
    };
}

Verificacao validaDependentes(const DbCtx& c, const Parametros& p)
{
    return [c, p](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        const QString sql =
            QStringLiteral("select v.MATRICULA, f.NOME, d.NOME as DEPENDENTE from VINCULOS_FUNCIONARIO v "
                           "join FUNCIONARIO f on f.MATRICULA = v.CD_FUNCIONA "
                           "join DEPENDENTES d on d.COD_FUNCIO = v.CD_FUNCIONA "
                           "where (v.ATIVO = 'S' or %1) and (d.DTA_INCLUSAO is null or d.DTA_INCLUSAO < :MINIMA) "
                           "order by f.NOME, v.MATRICULA, d.CODIGO")
                .arg(QLatin1String(kComFolha));
        abrir(c, q, sql,
                               {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes},
                                {QStringLiteral("MINIMA"), kDataMinima}});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Funcionários: "), n, total(q));
            e.adicionar(kErroDependente, kTipoDependente, aparado(q, "MATRICULA"), aparado(q, "NOME"),
                        QStringLiteral("Preencha o campo Data de Inclusão no Dependente :") + aparado(q, "DEPENDENTE"));
        }
    };
}

bool cpfValido(const QString& cpf)
{
    try {
        return FuncaoGeral::VeriCPF(cpf.trimmed());
    } catch (const std::exception&) {
        return false;
    }
}

Verificacao validaVinculosFuncionario(const DbCtx& c, const Parametros& p)
{
    return [c, p](ErrosExportacao& e, AndamentoExportacao& a) {
        // The states of the municipalities, read once: the issuer's state must be one of them.
        QSet<QString> estados;
        {
            QryTemp u(c.tx);
            FuncaoGeral::SelectSQL(u, QStringLiteral("select distinct trim(COD_UF) from MUNICIPIO"), {}, false, c.env);
            while (u.next())
                estados.insert(u.value(0).toString());
        }
        QryTemp q(c.tx);
        const QString sql =
            QStringLiteral(
                "select v.MATRICULA, v.ATIVO, v.DAT_ADMISS, v.TP_ATOPESSOALPI, v.DTA_OBITOSAGRES, v.SIT_FUNCIONALSAGRES, "
                "f.NOME, f.CPF, f.RG_UFORGEMIS, f.DATANASC, f.SEXO, "
                "(select count(*) from FOLHA fx where fx.MATRICULA = v.MATRICULA and fx.ANO_REF = :ANO and fx.MES_REF = :MES) as PAGOS, "
                "(select first 1 ax.DATA_INICIAL from AFASTAMENTO ax where ax.MATRICULA = v.MATRICULA "
                " and ax.ANO_INI || ax.MES_INI <= :COMP and ax.ANO_FIM || ax.MES_FIM >= :COMP order by ax.DATA_INICIAL, ax.CODIGO) as AF_INI, "
                "(select first 1 ax.DATA_FINAL from AFASTAMENTO ax where ax.MATRICULA = v.MATRICULA "
                " and ax.ANO_INI || ax.MES_INI <= :COMP and ax.ANO_FIM || ax.MES_FIM >= :COMP order by ax.DATA_INICIAL, ax.CODIGO) as AF_FIM, "
                "(select count(*) from AFASTAMENTO ax where ax.MATRICULA = v.MATRICULA "
                " and ax.ANO_INI || ax.MES_INI <= :COMP and ax.ANO_FIM || ax.MES_FIM >= :COMP) as AFASTADO "
                "from VINCULOS_FUNCIONARIO v join FUNCIONARIO f on f.MATRICULA = v.CD_FUNCIONA "
                "where (v.ATIVO = 'S' or %1) and v.DAT_ADMISS <= :ULTIMO order by f.NOME, v.MATRICULA")
                .arg(QLatin1String(kComFolha));
        abrir(c, q, sql,
                               {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes},
                                {QStringLiteral("COMP"), p.ano + p.mes}, {QStringLiteral("ULTIMO"), p.ultimoDia()}});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Funcionários: "), n, total(q));
            const QString chave = aparado(q, "MATRICULA"), nome = aparado(q, "NOME");
            auto erro = [&](const QString& desc, const QString& msg) {
                e.adicionar(kErroFuncionario, kTipoFuncionario, chave, desc, msg);
            };
            const std::optional<qint64> ato = lido(q, "TP_ATOPESSOALPI");
            const bool ativo = aparado(q, "ATIVO") == QLatin1String("S");
            const QString codigoAto = QStringLiteral("_%1_").arg(ato ? QString::number(*ato).rightJustified(2, u'0') : QString());
            const bool atoAceito = ato && kAtosAceitos.contains(codigoAto);
            if (ato && (*ato == 6 || *ato == 7 || *ato == 38))
                erro(nome + QStringLiteral(" CPF : ") + aparado(q, "CPF"), kMsgAto6799);
            if (ativo && q.value(QStringLiteral("PAGOS")).toInt() == 0 && !atoAceito)
                erro(nome + QStringLiteral(" Data Admissão : ") + dataTexto(dataDe(q, "DAT_ADMISS")),
                     QStringLiteral("Servidor ativo porém sem valores na Folha por favor atualize os dados do Sagres."));
            if (ativo && q.value(QStringLiteral("AFASTADO")).toInt() > 0 && !atoAceito)
                erro(nome + QStringLiteral(" Período de afastamento : ") + dataTexto(dataDe(q, "AF_INI")) + QStringLiteral(" - ")
                         + (dataDe(q, "AF_FIM").isValid() ? dataTexto(dataDe(q, "AF_FIM")) : QString()),
                     QStringLiteral("Servidor ativo com afastamento cadastrado Verifique se o tipo do ato esta atualizado ..."));
            if (vazio(texto(q, "RG_UFORGEMIS")))
                erro(nome, QStringLiteral("Preencha o campo UF do Órgão Emissor do RG."));
            else if (!estados.contains(aparado(q, "RG_UFORGEMIS")))
                erro(nome, QStringLiteral("Campo UF do Órgão Emissor do RG com valor inválido."));
            const QDate nascimento = dataDe(q, "DATANASC");
            if (!nascimento.isValid() || nascimento < kDataMinima)
                erro(nome, QStringLiteral("Valor do campo Data de Nascimento inválido: ") + dataTexto(nascimento));
            const QString sexo = aparado(q, "SEXO");
            if (sexo.isEmpty() || !QStringLiteral("_M_F").contains(sexo))
                erro(nome, QStringLiteral("Valor do campo Sexo inválido."));
            const QDate obito = dataDe(q, "DTA_OBITOSAGRES");
            if (obito.isValid() && obito < kDataMinima)
                erro(nome, QStringLiteral("Valor do campo Data de Óbito inválido: ") + dataTexto(obito));
            if (vazio(texto(q, "SIT_FUNCIONALSAGRES")))
                erro(nome, QStringLiteral("Preencha o campo Situação Funcional dos dados do TCE-PI."));
            if (!ato)
                erro(nome, QStringLiteral("Preencha o campo Tipo de ato pessoal dos dados do TCE-PI."));
            if (!cpfValido(texto(q, "CPF")))
                erro(nome, QStringLiteral("CPF Inválido."));
        }
    };
}

Verificacao validaTpAto(const DbCtx& c)
{
    return [c](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q,
                               QStringLiteral("select v.MATRICULA, f.NOME, f.CPF from VINCULOS_FUNCIONARIO v "
                                              "join FUNCIONARIO f on f.MATRICULA = v.CD_FUNCIONA "
                                              "where v.TP_ATOPESSOALPI in (6, 7, 38) order by f.NOME, v.MATRICULA"),
                               {});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando Ato pessoal dos Servidores: "), n, total(q));
            e.adicionar(kErroFuncionario, kTipoFuncionario, aparado(q, "MATRICULA"),
                        aparado(q, "NOME") + QStringLiteral(" CPF : ") + aparado(q, "CPF"), kMsgAto6799);
        }
    };
}

Verificacao validaProventos(const DbCtx& c, const Parametros& p)
{
    return [c, p](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q,
                               QStringLiteral("select p.CODIGO, p.NOME, p.CD_TCE from PROVENTOS p where exists "
                                              "(select 1 from FOLHA fx where fx.CD_PROVENTO = p.CODIGO and fx.ANO_REF = :ANO) "
                                              "order by p.CODIGO"),
                               {{QStringLiteral("ANO"), p.ano}});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Proventos: "), n, total(q));
            if (vazio(texto(q, "CD_TCE")))
                e.adicionar(kErroProvento, kTipoProvento, aparado(q, "CODIGO"), aparado(q, "NOME"),
                            QStringLiteral("Preencha o campo código do TCE."));
        }
    };
}

// ------------------------------------------------------------------ writers

// ------------------------------------------------------------------ the month's pay rows

// A text as the database compares it (trailing blanks do not count).
QString chave(const db::Value& v)
{
    if (v.isNull())
        return {};
    QString t = v.toString();
    const QStringView sem = data::semBrancosFinais(t);
    return sem.size() == t.size() ? t : sem.toString();
}
bool igual(const db::Value& v, const char* texto) { return !v.isNull() && chave(v) == QLatin1String(texto); }

QString aparado(const db::Value& v) { return v.toString().trimmed(); }

// Rows of values kept in a temporary file in the order they were added, a bounded part in memory,
// and given back in that order: what the walk over the bonds keeps for the writers that come after
// it.
class LinhasGuardadas
{
public:
    using Campos = QVarLengthArray<db::Value, 16>;

    explicit LinhasGuardadas(sys::BlocosTemporarios::Falha falha) : m_spool(std::move(falha)) {}

    void acrescentar(std::initializer_list<db::Value> campos)
    {
        const qint32 n = qint32(campos.size());
        m_pendente.append(reinterpret_cast<const char*>(&n), sizeof n);
        for (const db::Value& v : campos)
            db::appendValue(m_pendente, v);
        ++m_noPendente;
        if (m_pendente.size() >= kBloco)
            descarregar();
    }
    void terminar() { descarregar(); }

    // Each row in order; its fields as they were added.
    void percorrer(const std::function<void(const Campos&)>& linha) const
    {
        Campos campos;
        for (const auto& [lugar, quantas] : m_blocos) {
            const QByteArray bloco = m_spool.ler(lugar);
            qsizetype pos = 0;
            for (qint32 k = 0; k < quantas; ++k) {
                qint32 n = 0;
                std::memcpy(&n, bloco.constData() + pos, sizeof n);
                pos += qsizetype(sizeof n);
                campos.clear();
                for (qint32 i = 0; i < n; ++i)
                    campos.push_back(db::readValue(bloco, pos));
                linha(campos);
            }
        }
    }

private:
    static constexpr qsizetype kBloco = qsizetype(1) << 18;

    void descarregar()
    {
        if (m_noPendente == 0)
            return;
        m_blocos.emplace_back(m_spool.gravar(m_pendente), m_noPendente);
        m_pendente.clear();
        m_noPendente = 0;
    }
    mutable sys::BlocosTemporarios m_spool;
    QByteArray m_pendente;
    qint32 m_noPendente = 0;
    std::vector<std::pair<sys::BlocosTemporarios::Lugar, qint32>> m_blocos;
};

// A bond paid in the competence: where the distinct sectors of its pay rows, ascending, lie in the
// month's list of them, and whether one of them is a registered sector.
struct Pago
{
    quint32 inicio = 0, quantos = 0;
    bool noSetor = false;
};

// A text kept as UTF-16 in a record of bytes, copied out (the bytes need not be aligned for its
// characters) into a buffer of this object's own; the view lasts until the next call.
struct TextoCopiado
{
    char16_t curto[32];
    std::u16string longo;
    QStringView operator()(QByteArrayView r, qsizetype pos, qsizetype n)
    {
        char16_t* t = curto;
        if (n > qsizetype(std::size(curto))) {
            longo.resize(std::size_t(n));
            t = longo.data();
        }
        if (n > 0)
            std::memcpy(t, r.data() + pos, std::size_t(n) * sizeof(char16_t));
        return QStringView(t, n);
    }
};

// The key of an item block as the file orders the blocks: the person's CPF (null first), then the
// registration, both as the database compares them; then where the block lies in the spool.
struct ChaveBloco
{
    using Bytes = QVarLengthArray<char, 96>;
    static void gravar(Bytes& r, const db::Value& cpf, QStringView matricula, sys::BlocosTemporarios::Lugar lugar)
    {
        r.clear();
        auto bytes = [&r](const void* p, std::size_t n) { r.append(static_cast<const char*>(p), qsizetype(n)); };
        bytes(&lugar.inicio, sizeof lugar.inicio);
        bytes(&lugar.tamanho, sizeof lugar.tamanho);
        const QString c = cpf.isNull() ? QString() : cpf.toString();
        const qint32 n = cpf.isNull() ? -1 : qint32(c.size());
        bytes(&n, sizeof n);
        bytes(c.utf16(), std::size_t(c.size()) * sizeof(char16_t));
        bytes(matricula.utf16(), std::size_t(matricula.size()) * sizeof(char16_t));
    }
    static sys::BlocosTemporarios::Lugar lugar(QByteArrayView r)
    {
        sys::BlocosTemporarios::Lugar l;
        std::memcpy(&l.inicio, r.data(), sizeof l.inicio);
        std::memcpy(&l.tamanho, r.data() + sizeof l.inicio, sizeof l.tamanho);
        return l;
    }
    bool operator()(QByteArrayView a, QByteArrayView b) const
    {
        constexpr qsizetype kInicio = qsizetype(sizeof(qint64) + sizeof(qint32));
        qint32 na = 0, nb = 0;
        std::memcpy(&na, a.data() + kInicio, sizeof na);
        std::memcpy(&nb, b.data() + kInicio, sizeof nb);
        TextoCopiado x, y;
        const qsizetype pa = kInicio + qsizetype(sizeof na), pb = kInicio + qsizetype(sizeof nb);
        if (na < 0 || nb < 0) {
            if ((na < 0) != (nb < 0))
                return na < 0;
        } else if (const int o = data::compararTextoComoBanco(x(a, pa, na), y(b, pb, nb))) {
            return o < 0;
        }
        const qsizetype ma = pa + qsizetype(std::max(na, 0)) * 2, mb = pb + qsizetype(std::max(nb, 0)) * 2;
        return data::compararTextoComoBanco(x(a, ma, (a.size() - ma) / 2), y(b, mb, (b.size() - mb) / 2)) < 0;
    }
};
// The bytes of the item blocks' keys held in memory while they are put in the file's order.
constexpr qsizetype kMemoriaDosBlocos = qsizetype(1) << 20;

// What the writers take from the competence's pay rows, read once: the paid bonds (keys only),
// the lines of the items file spooled with their blocks' keys put in the file's order, and the
// pay summary lines spooled in order.
struct FolhaDoMes
{
    data::ChavesMatricula chaves;
    data::PorChave<Pago> pagos; // by the bond's registration, as the database compares it
    std::vector<qint64> setores; // each paid bond's sectors, one stretch a bond (see Pago)
    std::unique_ptr<sys::BlocosTemporarios> spool; // the item lines, a block per person and registration
    std::unique_ptr<sys::OrdenacaoExterna<ChaveBloco>> itens; // the blocks' keys; the file sorts them by person
    qint64 linhasItens = 0;
    std::unique_ptr<sys::SequenciaTemporaria> folha; // each bond's pay summary lines, in order
    qint64 linhasFolha = 0;
    VinculosContados vinculos; // the bonds each walk over them reads
    // The bonds each history writes from, in registration order, with the columns it takes (see
    // the walk over the bonds).
    std::unique_ptr<LinhasGuardadas> pessoais, funcionais;

    const Pago* pago(const db::Value& matricula) const
    {
        const auto k = chaves.procurar(matricula.isNull() ? QString() : matricula.toString());
        return k ? pagos.procurar(*k) : nullptr;
    }
    bool pagoNoSetor(const db::Value& matricula) const
    {
        const Pago* pg = pago(matricula);
        return pg && pg->noSetor;
    }
    std::vector<qint64> setoresDe(const Pago& pg) const
    {
        return {setores.begin() + pg.inicio, setores.begin() + pg.inicio + pg.quantos};
    }
};
using Folha = std::function<const FolhaDoMes&(AndamentoExportacao&)>;

// The month's eight amounts of a bond and payroll code.
struct Montantes
{
    sys::Currency base, basePrev, descPrev, grat, irrf, consig, outrosDesc, outrasVant;
};

QString linhasTexto(const QStringList& linhas) { return linhas.join(u'\n'); }

// One pay row of the month as the month's pass takes it, kept as bytes while the rows are put in
// registration order: the registration's text first (the order's key), then the codes, the two
// amounts and the three kinds, each text with its length and whether it is null.
struct LinhaDoMes
{
    QString matricula;
    qint64 pessoa = 0, cargo = 0, setor = 0, fonte = 0, orgao = 0, evento = 0;
    db::Value tipoProv, tipoFolha, decimo, pro, dsp;

    // The row of `q` (the columns in the order above) in `r`.
    using Bytes = QVarLengthArray<char, 256>;
    static void gravar(Bytes& r, const db::Query& q)
    {
        r.clear();
        auto bytes = [&r](const void* p, std::size_t n) { r.append(static_cast<const char*>(p), qsizetype(n)); };
        auto texto = [&](const db::Value& v) {
            const QString t = v.isNull() ? QString() : v.toString();
            const qint32 n = v.isNull() ? -1 : qint32(t.size());
            bytes(&n, sizeof n);
            bytes(t.utf16(), std::size_t(t.size()) * sizeof(char16_t));
        };
        auto numero = [&](qint64 n) { bytes(&n, sizeof n); };
        texto(q.value(0));
        for (int i = 1; i <= 6; ++i)
            numero(q.value(i).toInt());
        for (int i = 7; i <= 9; ++i)
            texto(q.value(i));
        for (int i = 10; i <= 11; ++i) {
            const db::Value v = q.value(i);
            r.append(v.isNull() ? 1 : 0);
            numero(v.isNull() ? 0 : v.toCurrency().raw());
        }
    }
    // The registration's text of a row kept by `gravar`, copied to `t`.
    static QStringView matriculaDe(QByteArrayView r, TextoCopiado& t)
    {
        qint32 n = 0;
        std::memcpy(&n, r.data(), sizeof n);
        return t(r, qsizetype(sizeof n), std::max(n, 0));
    }
    explicit LinhaDoMes(QByteArrayView r)
    {
        qsizetype pos = 0;
        matricula = lerTexto(r, pos).toString();
        for (qint64* n : {&pessoa, &cargo, &setor, &fonte, &orgao, &evento})
            *n = lerNumero(r, pos);
        for (db::Value* v : {&tipoProv, &tipoFolha, &decimo})
            *v = lerTexto(r, pos);
        for (db::Value* v : {&pro, &dsp}) {
            const bool nulo = r[pos++] != 0;
            const qint64 bruto = lerNumero(r, pos);
            *v = nulo ? db::Value() : db::Value(sys::Currency::fromRaw(bruto));
        }
    }

private:
    static qint64 lerNumero(QByteArrayView r, qsizetype& pos)
    {
        qint64 n = 0;
        std::memcpy(&n, r.data() + pos, sizeof n);
        pos += qsizetype(sizeof n);
        return n;
    }
    static db::Value lerTexto(QByteArrayView r, qsizetype& pos)
    {
        qint32 n = 0;
        std::memcpy(&n, r.data() + pos, sizeof n);
        pos += qsizetype(sizeof n);
        if (n < 0)
            return db::Value();
        if (n == 1) {
            // The one-character codes of the rows (kinds of pay, payroll and thirteenth), shared.
            char16_t ch = 0;
            std::memcpy(&ch, r.data() + pos, sizeof ch);
            if (ch < 128) {
                pos += qsizetype(sizeof(char16_t));
                static const std::array<db::Value, 128> codigos = [] {
                    std::array<db::Value, 128> a;
                    for (char16_t c = 0; c < 128; ++c)
                        a[c] = db::Value(QString(QChar(c)));
                    return a;
                }();
                return codigos[ch];
            }
        }
        QString t(n, Qt::Uninitialized);
        std::memcpy(t.data(), r.data() + pos, std::size_t(n) * sizeof(char16_t));
        pos += qsizetype(n) * qsizetype(sizeof(char16_t));
        return db::Value(t);
    }
};

// The month's rows by registration, as the database compares it.
struct PorMatricula
{
    bool operator()(QByteArrayView a, QByteArrayView b) const
    {
        TextoCopiado x, y;
        return data::compararTextoComoBanco(LinhaDoMes::matriculaDe(a, x), LinhaDoMes::matriculaDe(b, y)) < 0;
    }
};
// The bytes of the month's rows held in memory while they are put in order.
constexpr qsizetype kMemoriaDaOrdem = qsizetype(4) << 20;

// Reads the competence's pay rows once, with the small registers in memory: the rows as they lie in
// the table, put in registration order by the program (a bounded part in memory, the rest in a
// temporary file; rows of one registration in the order they were read), beside the bonds in the
// same order. Each registration's rows are grouped in memory: the item lines (grouped as the file
// groups them, ordered as the database orders those keys), the pay summary lines of a bond with
// step D's sums, and the bond's sectors.
Folha folhaDoMes(const DbCtx& c, const Parametros& p)
{
    auto guardada = std::make_shared<std::shared_ptr<FolhaDoMes>>();
    return [c, p, guardada](AndamentoExportacao& a) -> const FolhaDoMes& {
        if (*guardada)
            return **guardada;
        const bool pi = p.variante() == Variante::PI;
        const Variante var = p.variante();
        struct Evento
        {
            db::Value tce;
            bool liquido = false, previdencia = false;
            db::Value cprov;
            QString cprovChave; // as the database compares it
            bool temCprov = false; // not null and not blank
            // The category step D sums it in, from the key above.
            enum Categoria { Outra, SB, PM, IN, GR, IR, EC } categoria = Outra;
        };
        QHash<qint64, Evento> eventos;
        QHash<qint64, db::Value> cargos, orgaos, fontes;
        QSet<qint64> setores;
        QHash<QString, db::Value> tiposTcm;
        // The functional history's registers: act, court bond type, work regime and reason of
        // inactivation numbers by code; each bond type's pension regime, name and court codes.
        QHash<qint64, db::Value> atos, tiposVinculo, regimes, motivos;
        struct TipoDeVinculo
        {
            db::Value regPrev, nome, vinculoSagres, regimeSagres;
        };
        QHash<qint64, TipoDeVinculo> tiposDeVinculo;
        {
            QryTemp q(c.tx);
            FuncaoGeral::SelectSQL(q, QStringLiteral("select CODIGO, CD_TCE, ACUM_LIQUIDO, CPROV, INSS, AC_PMSS from PROVENTOS"),
                                   {}, false, c.env);
            while (q.next()) {
                Evento ev{q.value(1), igual(q.value(2), "S"), igual(q.value(4), "S") || igual(q.value(5), "S"), q.value(3),
                          QString(), false};
                ev.cprovChave = ev.cprov.isNull() ? QString() : chave(ev.cprov);
                ev.temCprov = !ev.cprov.isNull() && !ev.cprovChave.trimmed().isEmpty();
                for (const auto& [texto, categoria] : {std::pair{u"SB", Evento::SB}, {u"PM", Evento::PM}, {u"IN", Evento::IN},
                                                       {u"GR", Evento::GR}, {u"IR", Evento::IR}, {u"EC", Evento::EC}})
                    if (ev.cprovChave == texto)
                        ev.categoria = categoria;
                eventos.insert(q.value(0).toInt(), std::move(ev));
            }
            auto ler = [&](const char* sql, QHash<qint64, db::Value>& m) {
                FuncaoGeral::SelectSQL(q, QString::fromLatin1(sql), {}, false, c.env);
                while (q.next())
                    m.insert(q.value(0).toInt(), q.value(1));
            };
            ler("select CODIGO, CD_TCE from CARGOS", cargos);
            ler("select CODIGO, NUM_ORGAO from ORGAO", orgaos);
            ler("select CODIGO, FONTES_SAGRESPI from FONTE", fontes);
            FuncaoGeral::SelectSQL(q, QStringLiteral("select CODIGO from SETOR"), {}, false, c.env);
            while (q.next())
                setores.insert(q.value(0).toInt());
            FuncaoGeral::SelectSQL(q, QStringLiteral("select COD_TIPO, COD_TIPO_TCM from TIPO_FOLHA_TCM"), {}, false, c.env);
            while (q.next())
                tiposTcm.insert(chave(q.value(0)), q.value(1));
            ler("select CODIGO, NUMERO from TP_ATOPESSOAL", atos);
            ler("select CODIGO, NUMERO from TP_VINCULOSSAGRES", tiposVinculo);
            ler("select CODIGO, NUMERO from TP_REGIMETRABALHO", regimes);
            ler("select CODIGO, NUMERO from TP_MOTIVOINATIVACAO", motivos);
            FuncaoGeral::SelectSQL(
                q, QStringLiteral("select CODIGO, REG_PREV, NOME, CD_VINCULO_SAGRES_PI, CD_REGIME_SAGRES_PI from VINCULOS"), {},
                false, c.env);
            while (q.next())
                tiposDeVinculo.insert(q.value(0).toInt(), {q.value(1), q.value(2), q.value(3), q.value(4)});
        }
        const VinculosContados contados = contarVinculos(c, p);
        auto m = std::make_shared<FolhaDoMes>();
        {
            const sys::BlocosTemporarios::Falha falha = [](const QString& acao, const QString& motivo) {
                throw textfile::Error(QStringLiteral("Falha ao %1 o arquivo temporário da folha do mês: %2").arg(acao, motivo));
            };
            m->spool = std::make_unique<sys::BlocosTemporarios>(falha);
            m->itens = std::make_unique<sys::OrdenacaoExterna<ChaveBloco>>(ChaveBloco{}, falha, kMemoriaDosBlocos);
            m->folha = std::make_unique<sys::SequenciaTemporaria>(falha);

            // The bonds in their registration index's order (nothing sorted, nothing held by the
            // server), with their person's CPF and what both histories take of them: one walk
            // that keeps, in this order, the bonds each history writes from with their columns
            // (the registers of the functional history looked up in memory). Those without a
            // registration come first and join no pay row.
            QryTemp v(c.tx);
            m->vinculos = contados;
            m->pessoais = std::make_unique<LinhasGuardadas>(falha);
            m->funcionais = std::make_unique<LinhasGuardadas>(falha);
            const qint64 vinculos = contados.comMatricula;
            FuncaoGeral::SelectSQL(
                v,
                QStringLiteral(
                    "select v.MATRICULA, v.HORA_SEM, v.CD_FUNCIONA, f.CPF, f.MATRICULA, "
                    "f.RUA, f.NRUA, f.COMPLEMENTO, f.BAIRRO, f.CEP, m.NOME_MUNICIPIO, m.COD_UF, f.TELEFONE1, f.TELEFONE2, "
                    "f.GRAU_INSTRUCAO, v.BANCO, v.AGENCIA, v.CONTA, m.COD_IBGE, "
                    "(case when v.DAT_ADMISS <= :ULTIMO then 1 else 0 end) as ADMITIDO, "
                    "(case when v.ATIVO = 'S' or v.DATA_DESLIG between :PRIMEIRO and :ULTIMO then 1 else 0 end) as NO_MES, "
                    "v.CARGO, v.VINCULO, v.TP_ATOPESSOALPI, v.SETOR, v.TP_INATIVACAO, v.DAT_ADMISS "
                    "from VINCULOS_FUNCIONARIO v left join FUNCIONARIO f on f.MATRICULA = v.CD_FUNCIONA "
                    "left join MUNICIPIO m on m.COD_IBGE = f.COD_IBGE "
                    "plan join (join (v order UNQ_VINCULOS_FUNCIONARIO_MAT, f index (PK_FUNCIONARIO)), m index (PK_MUNICIPIO)) "
                    "order by v.MATRICULA"),
                {{QStringLiteral("PRIMEIRO"), p.primeiroDia()}, {QStringLiteral("ULTIMO"), p.ultimoDia()}}, false, c.env);
            // Keeps the current bond for the histories: the personal one takes the bonds admitted
            // up to the competence whose person and municipality exist, the functional one those
            // active or dismissed in it whose person, post, bond type with its court codes, act
            // and sector exist.
            auto guardarVinculo = [&] {
                const bool comPessoa = !v.value(4).isNull();
                if (comPessoa && !v.value(18).isNull() && v.value(19).toInt() == 1)
                    m->pessoais->acrescentar({v.value(0), v.value(20), v.value(3), v.value(5), v.value(6), v.value(7),
                                              v.value(8), v.value(9), v.value(10), v.value(11), v.value(12), v.value(13),
                                              v.value(14), v.value(15), v.value(16), v.value(17)});
                if (!comPessoa || v.value(20).toInt() != 1)
                    return;
                const auto cg = cargos.constFind(v.value(21).toInt());
                const auto tv = tiposDeVinculo.constFind(v.value(22).toInt());
                if (cg == cargos.cend() || tv == tiposDeVinculo.cend() || v.value(23).isNull()
                    || tv->vinculoSagres.isNull() || tv->regimeSagres.isNull() || !setores.contains(v.value(24).toInt()))
                    return;
                const auto ato = atos.constFind(v.value(23).toInt());
                const auto tipo = tiposVinculo.constFind(tv->vinculoSagres.toInt());
                const auto regime = regimes.constFind(tv->regimeSagres.toInt());
                if (ato == atos.cend() || tipo == tiposVinculo.cend() || regime == regimes.cend())
                    return;
                const auto motivo = v.value(25).isNull() ? motivos.cend() : motivos.constFind(v.value(25).toInt());
                m->funcionais->acrescentar({v.value(0), v.value(3), v.value(21), *cg, v.value(24), v.value(26), *ato,
                                            motivo == motivos.cend() ? db::Value() : *motivo, *regime, tv->regPrev, tv->nome,
                                            *tipo});
            };
            bool temVinculo = v.next();
            while (temVinculo && v.value(0).isNull()) {
                guardarVinculo();
                temVinculo = v.next();
            }
            qint64 vinculoN = temVinculo ? 1 : 0;
            // A pay row's person other than its bond's (or of a registration without a bond).
            db::Query pessoaDaLinha(c.tx, QStringLiteral("select CPF from FUNCIONARIO where MATRICULA = :P"));
            struct Pessoa
            {
                qint64 codigo = -1;
                bool existe = false;
                db::Value cpf;
            } outra;
            auto pessoa = [&](qint64 codigo) -> const Pessoa& {
                if (outra.codigo != codigo) {
                    outra = Pessoa{codigo, false, {}};
                    pessoaDaLinha.bind(QStringLiteral("P"), db::Value(codigo));
                    pessoaDaLinha.execute();
                    if (pessoaDaLinha.next())
                        outra = Pessoa{codigo, true, pessoaDaLinha.value(0)};
                    pessoaDaLinha.close();
                }
                return outra;
            };

            // The month's rows as they lie in the table (no sort by the server, no walk of an index
            // per bond), put in registration order by the program with a bounded part in memory.
            sys::OrdenacaoExterna linhasEmOrdem(PorMatricula{}, falha, kMemoriaDaOrdem);
            {
                QryTemp q(c.tx);
                FuncaoGeral::SelectSQL(q,
                                       QStringLiteral("select fo.MATRICULA, fo.CD_FUNCIONA, fo.CD_CARGO, fo.CD_SETOR, "
                                                      "fo.CD_FONTE, fo.CD_ORGAO, fo.CD_PROVENTO, fo.TIPOPROV, fo.TIPOFOLHA, "
                                                      "fo.TIPODECIMO, fo.VL_TOTAL_PRO, fo.VL_TOTAL_DSP from FOLHA fo "
                                                      "where fo.ANO_REF = :ANO and fo.MES_REF = :MES"),
                                       {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}}, false, c.env);
                LinhaDoMes::Bytes registro;
                for (qint64 n = 1; q.next(); ++n) {
                    if (n % 4096 == 0)
                        data::avancar(a, QStringLiteral("Lendo a folha de pagamento "), 0, vinculos);
                    LinhaDoMes::gravar(registro, q.query());
                    linhasEmOrdem.acrescentar(QByteArrayView(registro.data(), registro.size()));
                }
            }

            // One item group: its keys in the file's grouping order and its amount.
            struct Item
            {
                db::Value cpf, tipoProv, cargoTce;
                qint64 cargo = 0;
                db::Value eventoTce, orgao, tipoFolha;
                sys::Currency valor;
            };
            // One pay summary group, in the file's order.
            struct Resumo
            {
                QString tp;
                qint64 cargo = 0;
                db::Value fonte, cargoTce;
                qint64 pessoa = 0;
                db::Value cpf; // the person's name, which the file also groups on, follows from the person
            };
            auto ordemItem = [](const Item& x, const Item& y) {
                for (const auto& [u, w] : {std::pair{&x.cpf, &y.cpf}, std::pair{&x.tipoProv, &y.tipoProv},
                                           std::pair{&x.cargoTce, &y.cargoTce}})
                    if (const int o = data::compararComoBanco(*u, *w))
                        return o;
                if (x.cargo != y.cargo)
                    return x.cargo < y.cargo ? -1 : 1;
                for (const auto& [u, w] : {std::pair{&x.eventoTce, &y.eventoTce}, std::pair{&x.orgao, &y.orgao},
                                           std::pair{&x.tipoFolha, &y.tipoFolha}})
                    if (const int o = data::compararComoBanco(*u, *w))
                        return o;
                return 0;
            };
            auto ordemResumo = [](const Resumo& x, const Resumo& y) {
                if (x.tp != y.tp)
                    return x.tp < y.tp ? -1 : 1;
                if (x.cargo != y.cargo)
                    return x.cargo < y.cargo ? -1 : 1;
                if (const int o = data::compararComoBanco(x.fonte, y.fonte))
                    return o;
                if (const int o = data::compararComoBanco(x.cargoTce, y.cargoTce))
                    return o;
                if (x.pessoa != y.pessoa)
                    return x.pessoa < y.pessoa ? -1 : 1;
                return data::compararComoBanco(x.cpf, y.cpf);
            };

            QString matricula; // the group's registration as its first row holds it
            bool temGrupo = false, comVinculo = false;
            db::Value horaSem;
            qint64 pessoaVinculo = -1;
            Pessoa doVinculo;
            Pago pago;
            std::vector<qint64> setoresDoGrupo;
            ChaveBloco::Bytes chaveBloco;
            std::vector<Item> itens;
            std::vector<Resumo> resumos;
            Montantes somas[3];
            const QString mesAno = p.mes + p.ano;
            std::vector<quint32> ordem; // the positions of a bond's items or summary groups, sorted

            auto fecharGrupo = [&] {
                if (!temGrupo)
                    return;
                if (comVinculo) {
                    std::sort(setoresDoGrupo.begin(), setoresDoGrupo.end());
                    setoresDoGrupo.erase(std::unique(setoresDoGrupo.begin(), setoresDoGrupo.end()), setoresDoGrupo.end());
                    pago.inicio = quint32(m->setores.size());
                    pago.quantos = quint32(setoresDoGrupo.size());
                    m->setores.insert(m->setores.end(), setoresDoGrupo.begin(), setoresDoGrupo.end());
                    m->pagos[m->chaves.chave(matricula)] = pago;
                }
                pago = Pago();
                setoresDoGrupo.clear();
                // The item lines: equal keys summed, in the keys' order, one block per person.
                // Sorted through their positions, so the sort moves no item.
                ordem.resize(itens.size());
                std::iota(ordem.begin(), ordem.end(), 0u);
                std::stable_sort(ordem.begin(), ordem.end(),
                                 [&](quint32 x, quint32 y) { return ordemItem(itens[x], itens[y]) < 0; });
                QStringList bloco;
                const QString matriculaLinha = matricula.trimmed();
                for (std::size_t i = 0; i < ordem.size();) {
                    const Item& primeiro = itens[ordem[i]];
                    sys::Currency valor = primeiro.valor;
                    std::size_t j = i + 1;
                    for (; j < ordem.size() && ordemItem(itens[ordem[j]], primeiro) == 0; ++j)
                        valor += itens[ordem[j]].valor;
                    bloco << RegistroItensFolha({matriculaLinha,
                                                 pi ? QString::number(primeiro.cargo) : chave(primeiro.cargoTce).trimmed(),
                                                 primeiro.cpf.isNull() ? QString() : primeiro.cpf.toString().trimmed(), mesAno,
                                                 tipoFolhaItem(primeiro.tipoFolha.isNull() ? QString() : primeiro.tipoFolha.toString()),
                                                 primeiro.eventoTce.isNull() ? QString() : primeiro.eventoTce.toString().trimmed(),
                                                 valor});
                    ++m->linhasItens;
                    if (j == ordem.size() || data::compararComoBanco(itens[ordem[j]].cpf, primeiro.cpf) != 0) {
                        ChaveBloco::gravar(chaveBloco, primeiro.cpf, matricula,
                                           m->spool->gravar(linhasTexto(bloco).toUtf8()));
                        m->itens->acrescentar(QByteArrayView(chaveBloco.data(), chaveBloco.size()));
                        bloco.clear();
                    }
                    i = j;
                }
                itens.clear();
                // The bond's pay summary lines, each with the sums of its payroll code.
                if (comVinculo && !resumos.empty()) {
                    ordem.resize(resumos.size());
                    std::iota(ordem.begin(), ordem.end(), 0u);
                    std::stable_sort(ordem.begin(), ordem.end(),
                                     [&](quint32 x, quint32 y) { return ordemResumo(resumos[x], resumos[y]) < 0; });
                    ordem.erase(std::unique(ordem.begin(), ordem.end(),
                                            [&](quint32 x, quint32 y) { return ordemResumo(resumos[x], resumos[y]) == 0; }),
                                ordem.end());
                    QStringList linhas;
                    for (const quint32 k : ordem) {
                        const Resumo& g = resumos[k];
                        const Montantes& s = somas[g.tp == QLatin1String("0") ? 0 : g.tp == QLatin1String("1") ? 1 : 2];
                        FolhaPagamento r;
                        r.matricula = matricula.trimmed();
                        r.cargo = pi ? QString::number(g.cargo) : (g.cargoTce.isNull() ? QString() : g.cargoTce.toString().trimmed());
                        r.cpf = g.cpf.isNull() ? QString() : g.cpf.toString().trimmed();
                        r.mes = p.mes.trimmed();
                        r.ano = p.ano.trimmed();
                        r.tipoFolha = g.tp;
                        r.tipoRecurso = g.fonte.isNull() ? QString() : g.fonte.toString().trimmed();
                        r.cargaHoraria = horaSem.isNull() ? QString() : horaSem.toString().trimmed();
                        r.vencimentoBase = s.base;
                        r.gratificacoes = s.grat;
                        r.outrasVantagens = s.outrasVant;
                        r.remTotal = s.base + s.grat + s.outrasVant;
                        r.remLiquida = r.remTotal - (s.descPrev + s.irrf + s.outrosDesc + s.consig);
                        r.baseCalculoPrevidencia = s.basePrev;
                        r.descPrevidenciario = s.descPrev;
                        r.irrf = s.irrf;
                        r.outrosDescontos = s.outrosDesc;
                        r.consignacoes = s.consig;
                        linhas << RegistroFolhaPagamento(r, var);
                    }
                    m->linhasFolha += linhas.size();
                    m->folha->acrescentar(linhasTexto(linhas).toUtf8());
                }
                resumos.clear();
                for (Montantes& s : somas)
                    s = Montantes();
                temGrupo = false;
            };

            auto moedaDe = [](const db::Value& v) { return v.isNull() ? sys::Currency() : v.toCurrency(); };
            linhasEmOrdem.percorrer([&](QByteArrayView registro) {
                const LinhaDoMes l(registro);
                const QString& texto = l.matricula;
                if (!temGrupo || data::compararTextoComoBanco(texto, matricula) != 0) {
                    fecharGrupo();
                    temGrupo = true;
                    matricula = texto;
                    while (temVinculo && data::compararTextoComoBanco(v.value(0).toString(), texto) < 0) {
                        guardarVinculo();
                        temVinculo = v.next();
                        data::avancar(a, QStringLiteral("Lendo a folha de pagamento "), std::min(++vinculoN, vinculos), vinculos);
                    }
                    comVinculo = temVinculo && !v.value(0).isNull()
                                 && data::compararTextoComoBanco(v.value(0).toString(), texto) == 0;
                    if (comVinculo) {
                        horaSem = v.value(1);
                        pessoaVinculo = v.value(2).toInt();
                        doVinculo = Pessoa{pessoaVinculo, !v.value(4).isNull(), v.value(3)};
                    }
                }
                const qint64 codigoPessoa = l.pessoa, cargo = l.cargo, setor = l.setor, fonte = l.fonte, orgao = l.orgao,
                             evento = l.evento;
                const db::Value &tipoProv = l.tipoProv, &tipoFolha = l.tipoFolha, &decimo = l.decimo;
                const db::Value &pro = l.pro, &dsp = l.dsp;
                const QString folhaTipo = chave(tipoFolha), prov = chave(tipoProv);
                // The payroll and pay kinds, each its one character (none for another length).
                const char16_t tf = folhaTipo.size() == 1 ? folhaTipo[0].unicode() : 0;
                const char16_t tp = prov.size() == 1 ? prov[0].unicode() : 0;
                const Pessoa& dono = comVinculo && codigoPessoa == pessoaVinculo ? doVinculo : pessoa(codigoPessoa);
                const auto ev = eventos.constFind(evento);
                const auto cg = cargos.constFind(cargo);
                const auto fn = fontes.constFind(fonte);
                const bool setorExiste = setores.contains(setor);
                if (comVinculo) {
                    setoresDoGrupo.push_back(setor);
                    pago.noSetor = pago.noSetor || setorExiste;
                }
                // The items: the reported payroll types, a value, an event that adds to the net pay and
                // every register of the row.
                const auto og = orgaos.constFind(orgao);
                if ((tf == u'N' || tf == u'D' || tf == u'C' || tf == u'O') && (!pro.isNull() || !dsp.isNull()) && ev != eventos.cend() && ev->liquido && og != orgaos.cend()
                    && setorExiste && cg != cargos.cend() && fn != fontes.cend() && dono.existe) {
                    const db::Value& valor = tp == u'P' ? pro : tp == u'D' ? dsp : db::Value();
                    itens.push_back({dono.cpf, tipoProv, *cg, cargo, ev->tce, *og, tipoFolha, moedaDe(valor)});
                }
                if (!comVinculo)
                    return;
                // The pay summary: a line per payroll code, post, source and the post's court code.
                const auto tcm = tiposTcm.constFind(folhaTipo);
                if (fn != fontes.cend() && tcm != tiposTcm.cend() && setorExiste && cg != cargos.cend() && dono.existe) {
                    const QString t = chave(*tcm);
                    resumos.push_back({t == u"N" ? QStringLiteral("0") : t == u"D" ? QStringLiteral("1") : QStringLiteral("2"),
                                       cargo, *fn, *cg, codigoPessoa, dono.cpf});
                }
                // Step D: the sums of the bond by the row's own payroll code.
                if (ev != eventos.cend()
                    && (tf == u'N' || tf == u'C' || tf == u'O' || (tf == u'D' && (igual(decimo, "A") || igual(decimo, "F"))))) {
                    Montantes& s = somas[tf == u'N' ? 0 : tf == u'D' ? 1 : 2];
                    const auto cprov = ev->categoria;
                    const bool temCprov = ev->temCprov;
                    const sys::Currency vp = moedaDe(pro), vd = moedaDe(dsp);
                    if (!ev->cprov.isNull()) {
                        if (cprov == Evento::SB)
                            s.base += vp;
                        if (cprov == Evento::PM || cprov == Evento::IN)
                            s.descPrev += vd;
                        if (cprov == Evento::GR)
                            s.grat += vp;
                        if (cprov == Evento::IR)
                            s.irrf += vd;
                        if (cprov == Evento::EC)
                            s.consig += vd;
                    }
                    if (ev->previdencia)
                        s.basePrev += vp;
                    if (temCprov && cprov != Evento::IN && cprov != Evento::PM && cprov != Evento::IR && cprov != Evento::EC)
                        s.outrosDesc += vd;
                    if (temCprov && cprov != Evento::SB && cprov != Evento::GR && tp == u'P')
                        s.outrasVant += vp;
                }
            });
            fecharGrupo();
            // The bonds after the last registration paid, kept for the histories.
            while (temVinculo) {
                guardarVinculo();
                temVinculo = v.next();
                data::avancar(a, QStringLiteral("Lendo a folha de pagamento "), std::min(++vinculoN, vinculos), vinculos);
            }
            m->pessoais->terminar();
            m->funcionais->terminar();
            if (vinculos > 0)
                data::avancar(a, QStringLiteral("Lendo a folha de pagamento "), vinculos, vinculos);
        }
        *guardada = std::move(m);
        return **guardada;
    };
}


textfile::Writer& abrirArquivo(textfile::Output& saida, const Parametros& p, const char* nome, int tamanho)
{
    return saida.open(p.prefixo() + QString::fromLatin1(nome), {.lineLength = tamanho});
}

void gerarLotacoes(const DbCtx& c, const Parametros& p, textfile::Output& saida, AndamentoExportacao& a)
{
    const bool pi = p.variante() == Variante::PI;
    QryTemp q(c.tx);
    abrir(c, q,
                           pi ? QStringLiteral("select s.CODIGO, s.NOME, u.NU_CODUGESTORAADM as UNIDADE from SETOR s "
                                               "join TCE_PI_CODIGO_UGESTORAADM u on u.ID_CODUGESTORAADM = s.ID_CODIGO_UGESTORAADM "
                                               "order by s.CODIGO")
                              : QStringLiteral("select s.CODIGO, s.NOME from SETOR s order by s.CODIGO"),
                           {});
    textfile::Writer& w = abrirArquivo(saida, p, "lotacao.txt", kLotacao);
    for (qint64 n = 1; q.next(); ++n) {
        data::avancar(a, QStringLiteral("Gerando as lotações "), n, total(q));
        w.write(RegistroLotacao({aparado(q, "CODIGO"), aparado(q, "NOME"), pi ? aparado(q, "UNIDADE") : p.unidade}));
    }
}

// The dependants of the bonds paid in the competence in a registered sector (the gauge counts the
// dependants read).
void gerarDependentes(const DbCtx& c, const Parametros& p, const FolhaDoMes& folha, textfile::Output& saida,
                      AndamentoExportacao& a)
{
    QryTemp q(c.tx);
    const qint64 linhas =
        abrirContado(c, q,
                     QStringLiteral("select v.MATRICULA, f.CPF, d.CPF as CPF_DEPENDENTE, d.NOME, d.DAT_NASC, d.DTA_INCLUSAO, "
                                    "d.TIPO_DEP"),
                     QStringLiteral("from DEPENDENTES d join FUNCIONARIO f on f.MATRICULA = d.COD_FUNCIO "
                                    "join VINCULOS_FUNCIONARIO v on v.CD_FUNCIONA = f.MATRICULA where d.DTA_INCLUSAO <= :ULTIMO"),
                     QStringLiteral("order by v.MATRICULA, d.CODIGO"),
                     QStringLiteral("from DEPENDENTES d join FUNCIONARIO f on f.MATRICULA = d.COD_FUNCIO "
                                    "join VINCULOS_FUNCIONARIO v on v.CD_FUNCIONA = f.MATRICULA where d.DTA_INCLUSAO <= :ULTIMO"),
                     {{QStringLiteral("ULTIMO"), p.ultimoDia()}});
    textfile::Writer& w = abrirArquivo(saida, p, "dependentes.txt", kDependentes);
    for (qint64 n = 1; q.next(); ++n) {
        data::avancar(a, QStringLiteral("Gerando os Dependentes "), n, linhas);
        if (!folha.pagoNoSetor(q.value(0)))
            continue;
        w.write(RegistroDependentes({aparado(q, "MATRICULA"), aparado(q, "CPF"), aparado(q, "CPF_DEPENDENTE"),
                                     aparado(q, "NOME"), dataDe(q, "DAT_NASC"), parentesco(texto(q, "TIPO_DEP")),
                                     dataDe(q, "DTA_INCLUSAO")}));
    }
}

void gerarCargos(const DbCtx& c, const Parametros& p, textfile::Output& saida, AndamentoExportacao& a)
{
    const bool pi = p.variante() == Variante::PI;
    QryTemp q(c.tx);
    abrir(c, q,
                           QStringLiteral("select CODIGO, NOME, ESCOLARIDADE, SALARIO_BASE, CARGA_HORARIA, CD_TCE "
                                          "from CARGOS order by CODIGO"),
                           {});
    textfile::Writer& cargos = abrirArquivo(saida, p, "cargos.txt", kCargo);
    textfile::Writer& niveis = abrirArquivo(saida, p, "ClasseNivelFaixa.txt", kNivelCargo);
    bool vazia = true;
    while (q.next()) {
        if (vazia)
            a.maximo(total(q));
        vazia = false;
        if (a.cancelado())
            throw data::ExportacaoCancelada();
        const QString codigo = aparado(q, "CODIGO");
        const sys::Currency salario = moeda(q, "SALARIO_BASE");
        cargos.write(RegistroCargo({pi ? codigo : aparado(q, "CD_TCE"), aparado(q, "NOME"), aparado(q, "ESCOLARIDADE"),
                                    salario, aparado(q, "CARGA_HORARIA")}));
        niveis.write(RegistroNivelCargo({codigo, codigo, aparado(q, "NOME"), salario}));
    }
    if (vazia)
        a.maximo(0);
}


// The compared fields of a stored personal line, each as its length and its UTF-8 bytes (a null
// the same as an empty text, as the comparison takes it).
void acrescentarCampo(QByteArray& campos, const QString& valor)
{
    const QByteArray b = valor.toUtf8();
    const quint32 n = quint32(b.size());
    campos.append(reinterpret_cast<const char*>(&n), sizeof n);
    campos.append(b);
}

// The latest stored personal line of each registration number (after this competence's lines
// were deleted), read once in number order: its compared fields in one pool.
class PessoaisGuardados
{
public:
    explicit PessoaisGuardados(const DbCtx& c)
    {
        QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(
            q,
            QStringLiteral("select ID_SERVIDOR, NU_AGENCIA, NO_BAIRRO, NU_CELULAR, NU_CEP, DE_COMPLEMENTO, NU_CONTA, "
                           "NU_FONEFIXO, NO_LOGRADOURO, NO_MUNICIPIO, ID_BANCO, ID_TIPOESCOLARIDADE "
                           "from TCE_PI_HISTORICO_PESSOAL where ID_SERVIDOR is not null "
                           "order by ID_SERVIDOR, DT_ALTERACAO desc, ID_HISTORICOPESSOAL desc"),
            {}, false, c.env);
        while (q.next()) {
            const qint64 servidor = q.value(0).toInt();
            if (!m_linhas.empty() && m_linhas.back().servidor == servidor)
                continue;
            QByteArray campos;
            for (int i = 1; i <= 9; ++i)
                acrescentarCampo(campos, q.value(i).isNull() ? QString() : q.value(i).toString());
            Linha l{servidor, m_campos.size(), campos.size(), lido(q.value(10)), lido(q.value(11))};
            m_campos.append(campos);
            m_linhas.push_back(l);
        }
    }
    // True when the registration number has a stored line and every compared field equals it.
    bool igual(const std::optional<qint64>& servidor, const QByteArray& campos, const std::optional<qint64>& banco,
               const std::optional<qint64>& escolaridade) const
    {
        if (!servidor)
            return false;
        const auto i = std::lower_bound(m_linhas.begin(), m_linhas.end(), *servidor,
                                        [](const Linha& l, qint64 s) { return l.servidor < s; });
        if (i == m_linhas.end() || i->servidor != *servidor)
            return false;
        return i->banco == banco && i->escolaridade == escolaridade
            && QByteArrayView(m_campos).sliced(i->inicio, i->tamanho) == QByteArrayView(campos);
    }

private:
    static std::optional<qint64> lido(const db::Value& v) { return v.isNull() ? std::nullopt : std::optional(v.toInt()); }
    struct Linha
    {
        qint64 servidor;
        qsizetype inicio, tamanho;
        std::optional<qint64> banco, escolaridade;
    };
    std::vector<Linha> m_linhas;
    QByteArray m_campos;
};

void gerarHistoricoPessoal(const DbCtx& c, const Parametros& p, const FolhaDoMes& folha, textfile::Output& saida,
                           AndamentoExportacao& a)
{
    const SqlParams comp{{QStringLiteral("A"), p.ano.toInt()}, {QStringLiteral("M"), p.mes.toInt()}};
    c.tx.execute(QStringLiteral("delete from TCE_PI_HISTORICO_PESSOAL where DT_ANOREFERENCIA = :A and DT_MESREFERENCIA = :M"),
                 comp);
    const PessoaisGuardados guardados(c);
    // The bonds admitted up to the competence, kept by the month's walk in registration order;
    // those active, paid in it in a registered sector or dismissed in it are written (the gauge
    // counts the bonds read).
    const qint64 linhas = folha.vinculos.admitidos;
    db::Query inserir(c.tx,
                      QStringLiteral("insert into TCE_PI_HISTORICO_PESSOAL (ID_HISTORICOPESSOAL, ID_SERVIDOR, DT_ANOREFERENCIA, "
                                     "DT_MESREFERENCIA, DT_ALTERACAO, NO_LOGRADOURO, NU_LOGRADOURO, DE_COMPLEMENTO, NO_BAIRRO, "
                                     "NU_CEP, NO_MUNICIPIO, NU_FONEFIXO, NU_CELULAR, NU_AGENCIA, NU_CONTA, ID_TIPOESCOLARIDADE, "
                                     "ID_BANCO, ID_CODIGOUF) values (gen_id(GEN_TCE_PI_HISTORICO_PESSOAL_ID, 1), :SERVIDOR, :A, "
                                     ":M, :DATA, :LOGRADOURO, :NUMERO, :COMPLEMENTO, :BAIRRO, :CEP, :MUNICIPIO, :FONE, :CELULAR, "
                                     ":AGENCIA, :CONTA, :ESCOLARIDADE, :BANCO, 0)"));
    const QString dataAlteracao = QStringLiteral("01") + p.mes + p.ano;
    textfile::Writer& w = abrirArquivo(saida, p, "historicoPessoal.txt", kHistoricoPessoal);
    qint64 n = 0;
    folha.pessoais->percorrer([&](const LinhasGuardadas::Campos& r) {
        ++n;
        data::avancar(a, QStringLiteral("Gerando o Histórico Pessoal "), n, linhas);
        if (r[1].toInt() == 0 && !folha.pagoNoSetor(r[0]))
            return;
        HistoricoPessoal h{aparado(r[0]),  aparado(r[2]),  aparado(r[3]),  aparado(r[4]),
                           aparado(r[5]),  aparado(r[6]),  aparado(r[7]),  aparado(r[8]),
                           aparado(r[9]),  aparado(r[10]), aparado(r[11]), escolaridade(r[12].toString()),
                           dataAlteracao,  aparado(r[13]), aparado(r[14]), aparado(r[15])};
        const Inteiro banco = inteiro(h.banco);
        const Inteiro escola = inteiro(h.escolaridade);
        QByteArray campos;
        for (const auto& [valor, tamanho] : {std::pair{&h.agencia, 6}, {&h.bairro, 40}, {&h.celular, 10}, {&h.cep, 8},
                                             {&h.complemento, 10}, {&h.conta, 12}, {&h.foneFixo, 10},
                                             {&h.logradouro, 255}, {&h.municipio, 40}})
            acrescentarCampo(campos, valor->left(tamanho));
        if (guardados.igual(numeroChave(r[0]), campos, banco.valor, escola.valor))
            return;
        w.write(RegistroHistoricoPessoal(h));
        inserir.clearBindings();
        inserir.bind(QStringLiteral("SERVIDOR"), idServidor(h.matricula))
            .bind(QStringLiteral("A"), p.ano.toInt())
            .bind(QStringLiteral("M"), p.mes.toInt())
            .bind(QStringLiteral("DATA"), p.primeiroDia())
            .bind(QStringLiteral("LOGRADOURO"), h.logradouro.left(255))
            .bind(QStringLiteral("NUMERO"), h.numero.left(5))
            .bind(QStringLiteral("COMPLEMENTO"), h.complemento.left(10))
            .bind(QStringLiteral("BAIRRO"), h.bairro.left(40))
            .bind(QStringLiteral("CEP"), h.cep.left(8))
            .bind(QStringLiteral("MUNICIPIO"), h.municipio.left(40))
            .bind(QStringLiteral("FONE"), h.foneFixo.left(10))
            .bind(QStringLiteral("CELULAR"), h.celular.left(10))
            .bind(QStringLiteral("AGENCIA"), h.agencia.left(6))
            .bind(QStringLiteral("CONTA"), h.conta.left(12))
            .bind(QStringLiteral("ESCOLARIDADE"), valorInteiro(escola.valor))
            .bind(QStringLiteral("BANCO"), valorInteiro(banco.valor));
        inserir.executeUpdate();
    });
    if (n < linhas)
        data::avancar(a, QStringLiteral("Gerando o Histórico Pessoal "), linhas, linhas);
}

// What the functional history compares and stores of one line.
struct Funcional
{
    std::optional<qint64> cargo, ato, lotacao, inativacao, previdencia, regime;
    bool operator==(const Funcional&) const = default;
};

// The latest stored functional line of each registration number and act this year before the
// competence's last day (after this competence's lines were deleted), read once in key order.
class FuncionaisGuardados
{
public:
    FuncionaisGuardados(const DbCtx& c, const Parametros& p)
    {
        QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(
            q,
            QStringLiteral("select ID_SERVIDOR, ID_TIPOATOPESSOAL, ID_CARGO, ID_LOTACAO, ID_TIPOMOTIVOINATIVACAO, "
                           "ID_TIPOREGIMEPREVIDENCIARIO, ID_TIPOREGIMETRABALHO from TCE_PI_HISTORICO_FUNCIONAL "
                           "where ID_SERVIDOR is not null and ID_TIPOATOPESSOAL is not null "
                           "and DT_MOVIMENTACAO >= :INICIO_ANO and DT_MOVIMENTACAO < :ULTIMO "
                           "order by ID_SERVIDOR, ID_TIPOATOPESSOAL, DT_MOVIMENTACAO desc, ID_HISTORICOFUNCIONAL desc"),
            {{QStringLiteral("INICIO_ANO"), QDate(p.ano.toInt(), 1, 1)}, {QStringLiteral("ULTIMO"), p.ultimoDia()}}, false,
            c.env);
        auto g = [&q](int i) { return q.value(i).isNull() ? std::nullopt : std::optional<qint64>(q.value(i).toInt()); };
        while (q.next()) {
            const Chave k{q.value(0).toInt(), q.value(1).toInt()};
            if (!m_linhas.empty() && m_linhas.back().first == k)
                continue;
            m_linhas.emplace_back(k, Funcional{g(2), g(1), g(3), g(4), g(5), g(6)});
        }
    }
    std::optional<Funcional> ultima(const std::optional<qint64>& servidor, const std::optional<qint64>& ato) const
    {
        if (!servidor || !ato)
            return std::nullopt;
        const Chave k{*servidor, *ato};
        const auto i = std::lower_bound(m_linhas.begin(), m_linhas.end(), k,
                                        [](const auto& l, const Chave& x) { return l.first < x; });
        if (i == m_linhas.end() || i->first != k)
            return std::nullopt;
        return i->second;
    }

private:
    using Chave = std::pair<qint64, qint64>;
    std::vector<std::pair<Chave, Funcional>> m_linhas;
};

void gerarHistoricoFuncional(const DbCtx& c, const Parametros& p, const FolhaDoMes& folha, textfile::Output& saida,
                             AndamentoExportacao& a)
{
    const bool pe = p.variante() == Variante::PE;
    const SqlParams comp{{QStringLiteral("A"), p.ano.toInt()}, {QStringLiteral("M"), p.mes.toInt()}};
    c.tx.execute(QStringLiteral("delete from TCE_PI_HISTORICO_FUNCIONAL where DT_ANOREFERENCIA = :A and DT_MESREFERENCIA = :M"),
                 comp);
    const FuncionaisGuardados guardados(c, p);
    // The bonds active or dismissed in the competence, kept by the month's walk in registration
    // order; each gives a line per sector of its pay rows of the competence or, unpaid, one with
    // its own sector when admitted up to the competence (a bond paid in two sectors gives two
    // lines); the gauge counts the bonds read.
    const qint64 linhas = folha.vinculos.ativosOuDesligados;
    db::Query inserir(c.tx,
                      QStringLiteral("insert into TCE_PI_HISTORICO_FUNCIONAL (ID_HISTORICOFUNCIONAL, ID_SERVIDOR, "
                                     "DT_ANOREFERENCIA, DT_MESREFERENCIA, DT_MOVIMENTACAO, ID_TIPOATOPESSOAL, ID_CARGO, "
                                     "ID_LOTACAO, ID_TIPOMOTIVOINATIVACAO, ID_TIPOREGIMEPREVIDENCIARIO, ID_TIPOREGIMETRABALHO, "
                                     "ID_TIPOVINCULO, ID_UGESTORA) values (gen_id(GEN_TCE_PI_HIST_FUNCIONAL_ID, 1), :SERVIDOR, "
                                     ":A, :M, :DATA, :ATO, :CARGO, :LOTACAO, :INATIVACAO, :PREVIDENCIA, :REGIME, :VINCULO, :UG)"));
    const QString dataMovimento = QStringLiteral("01") + p.mes + p.ano;
    textfile::Writer& w = abrirArquivo(saida, p, "historicofuncional.txt", tamanhoHistoricoFuncional(p.variante()));
    qint64 n = 0;
    folha.funcionais->percorrer([&](const LinhasGuardadas::Campos& r) {
        ++n;
        data::avancar(a, QStringLiteral("Gerando o Histórico Funcional "), n, linhas);
        std::vector<qint64> lotacoes;
        if (const Pago* pago = folha.pago(r[0]))
            lotacoes = folha.setoresDe(*pago);
        else if (r[5].toDate().isValid() && r[5].toDate() <= p.ultimoDia())
            lotacoes.push_back(r[4].toInt());
        // The line just stored for the bond, which its next line compares with.
        std::optional<Funcional> ultimoGuardado;
        for (const qint64 setor : lotacoes) {
            HistoricoFuncional h;
            h.matricula = aparado(r[0]);
            h.cpf = aparado(r[1]);
            h.cargo = pe ? aparado(r[3]) : aparado(r[2]);
            h.tipoAto = aparado(r[6]);
            h.dataMovimento = dataMovimento;
            h.regimePrevidencia = regimePrevidencia(r[9].toString());
            h.regimeTrabalho = aparado(r[8]);
            h.lotacao = QString::number(setor);
            h.motivoInativacao = aparado(r[7]);
            h.tipoVinculo = aparado(r[11]);
            if (pe) {
                h.nivel = aparado(r[3]);
                h.tipoAtoOutros = h.tipoAto == QLatin1String("99") ? aparado(r[10]) : QString();
            }
            const Inteiro cargo = inteiro(h.cargo), ato = inteiro(h.tipoAto), lotacao = inteiro(h.lotacao),
                          inativacao = inteiro(h.motivoInativacao.left(1)), previdencia = inteiro(h.regimePrevidencia),
                          regime = inteiro(h.regimeTrabalho.left(1)), vinculo = inteiro(h.tipoVinculo);
            if (!cargo.valido || !ato.valido || !lotacao.valido || !inativacao.valido || !previdencia.valido
                || !regime.valido || !vinculo.valido)
                throw textfile::Error(QStringLiteral("Matrícula: %1 possui divergência entre folhas desta competência, "
                                                     "verifique os dados do servidor.")
                                          .arg(h.matricula));
            const Funcional agora{cargo.valor, ato.valor, lotacao.valor, inativacao.valor, previdencia.valor, regime.valor};
            const std::optional<Funcional> anterior =
                ultimoGuardado ? ultimoGuardado
                               : guardados.ultima(numeroChave(r[0]), numeroChave(r[6]));
            if (anterior && *anterior == agora)
                continue;
            w.write(RegistroHistoricoFuncional(h, p.variante()));
            inserir.clearBindings();
            inserir.bind(QStringLiteral("SERVIDOR"), idServidor(h.matricula))
                .bind(QStringLiteral("A"), p.ano.toInt())
                .bind(QStringLiteral("M"), p.mes.toInt())
                .bind(QStringLiteral("DATA"), p.primeiroDia())
                .bind(QStringLiteral("ATO"), valorInteiro(agora.ato))
                .bind(QStringLiteral("CARGO"), valorInteiro(agora.cargo))
                .bind(QStringLiteral("LOTACAO"), valorInteiro(agora.lotacao))
                .bind(QStringLiteral("INATIVACAO"), valorInteiro(agora.inativacao))
                .bind(QStringLiteral("PREVIDENCIA"), valorInteiro(agora.previdencia))
                .bind(QStringLiteral("REGIME"), valorInteiro(agora.regime))
                .bind(QStringLiteral("VINCULO"), valorInteiro(vinculo.valor))
                .bind(QStringLiteral("UG"), p.unidade.left(10));
            inserir.executeUpdate();
            ultimoGuardado = agora;
        }
    });
    if (n < linhas)
        data::avancar(a, QStringLiteral("Gerando o Histórico Funcional "), linhas, linhas);
}

// Gives the lines of the spooled blocks in the order of `lugares`, reading each run of blocks that
// lie one after another in the file at once (up to 256 KiB a read).
void linhasDosBlocos(sys::BlocosTemporarios& spool, const std::vector<sys::BlocosTemporarios::Lugar>& lugares,
                     const std::function<void(const QString&)>& linha)
{
    constexpr qint64 kLeitura = 1 << 18;
    for (std::size_t i = 0; i < lugares.size();) {
        std::size_t j = i + 1;
        qint64 fim = lugares[i].inicio + lugares[i].tamanho;
        while (j < lugares.size() && lugares[j].inicio == fim && fim + lugares[j].tamanho - lugares[i].inicio <= kLeitura)
            fim += lugares[j++].tamanho;
        const qint64 base = lugares[i].inicio;
        const QByteArray lidos = spool.ler({base, qint32(fim - base)});
        for (; i < j; ++i)
            for (const QString& l :
                 QString::fromUtf8(QByteArrayView(lidos).sliced(lugares[i].inicio - base, lugares[i].tamanho)).split(u'\n'))
                linha(l);
    }
}

// The item lines, spooled by the month's pass in registration order, written by person (CPF)
// and registration, as the database orders those keys.
void geraItensFolha(const DbCtx&, const Parametros& p, const FolhaDoMes& folha, textfile::Output& saida,
                    AndamentoExportacao& a)
{
    textfile::Writer& w = abrirArquivo(saida, p, "VantagemDesconto.txt", kItensFolha);
    qint64 n = 0;
    auto escrever = [&](const QString& linha) {
        data::avancar(a, QStringLiteral("Status : Gerando Folhas de Pagamento - Registro "), ++n, folha.linhasItens);
        w.write(linha);
    };
    // The blocks in the file's order, read a batch of places at a time (neighbours read together).
    constexpr std::size_t kLote = 4096;
    std::vector<sys::BlocosTemporarios::Lugar> lugares;
    lugares.reserve(kLote);
    folha.itens->percorrer([&](QByteArrayView chave) {
        lugares.push_back(ChaveBloco::lugar(chave));
        if (lugares.size() == kLote) {
            linhasDosBlocos(*folha.spool, lugares, escrever);
            lugares.clear();
        }
    });
    linhasDosBlocos(*folha.spool, lugares, escrever);
}

void gerarProventos(const DbCtx& c, const Parametros& p, textfile::Output& saida, AndamentoExportacao& a)
{
    QryTemp q(c.tx);
    abrir(c, q,
                           QStringLiteral("select p.CODIGO, p.NOME, p.TIPO, p.CD_TCE from PROVENTOS p where exists "
                                          "(select 1 from FOLHA fx where fx.CD_PROVENTO = p.CODIGO and fx.ANO_REF = :ANO) "
                                          "order by p.CODIGO"),
                           {{QStringLiteral("ANO"), p.ano}});
    textfile::Writer& w = abrirArquivo(saida, p, "CodigoVantagemDesconto.txt", kEventos);
    for (qint64 n = 1; q.next(); ++n) {
        data::avancar(a, QStringLiteral("Status : Gerando Vantagens e Descontos - Registro "), n, total(q));
        const QString tce = aparado(q, "CD_TCE");
        w.write(RegistroEventos({tce.isEmpty() ? aparado(q, "CODIGO") : tce, tipoEvento(texto(q, "TIPO")), aparado(q, "NOME")}));
    }
}

void servidoresPensionistas(const DbCtx& c, const Parametros& p, const FolhaDoMes& folha, textfile::Output& saida,
                            AndamentoExportacao& a)
{
    QryTemp q(c.tx);
    // The bonds admitted up to the competence; those active, paid in it in a registered sector,
    // on leave or dismissed in it are written (the gauge counts the bonds read).
    const qint64 linhas = folha.vinculos.admitidos;
    abrirSelecao(
        c, q,
        QStringLiteral(
            "select v.MATRICULA, f.CPF, f.RG, f.ORG_EMISSOR, f.RG_UFORGEMIS, f.NOME, f.DATANASC, f.SEXO, f.T_ELEITOR, "
            "v.DTA_OBITOSAGRES, v.SIT_FUNCIONALSAGRES, o.CODIGO as ORGAO, o.NOME as ORGAO_NOME, f.PAI, f.MAE, "
            "vo.MATRICULA as ORIGEM, fo2.NOME as ORIGEM_NOME, fo2.CPF as ORIGEM_CPF, "
            "(case when v.ATIVO = 'S' or v.DATA_DESLIG between :PRIMEIRO and :ULTIMO "
            " or exists (select 1 from AFASTAMENTO ax where ax.MATRICULA = v.MATRICULA and "
            " ((ax.DATA_INICIAL <= :ULTIMO and ax.DATA_FINAL >= :PRIMEIRO) or "
            "  (ax.ANO_INI || ax.MES_INI <= :COMP and ax.ANO_FIM || ax.MES_FIM >= :COMP))) then 1 else 0 end) as ESCRITO"),
        QStringLiteral(
            "from VINCULOS_FUNCIONARIO v join FUNCIONARIO f on f.MATRICULA = v.CD_FUNCIONA "
            "join ORGAO o on o.CODIGO = v.ORGAO "
            "left join VINCULOS_FUNCIONARIO vo on trim(v.SIT_FUNCIONALSAGRES) = '2' and vo.MATRICULA = v.MATRICULA_PESIONISTASAGRES "
            "left join FUNCIONARIO fo2 on fo2.MATRICULA = vo.CD_FUNCIONA "
            "where v.DAT_ADMISS <= :ULTIMO"),
        QStringLiteral("plan join (join (join (f order IDX_FUNCIONARIO_CPF, v index (IDX_VINCULOS_FUNCIONARIO_FUNC), "
                       "o index (PK_ORGAO)), vo index (UNQ_VINCULOS_FUNCIONARIO_MAT)), fo2 index (PK_FUNCIONARIO)) "
                       "order by f.CPF"),
        {{QStringLiteral("PRIMEIRO"), p.primeiroDia()}, {QStringLiteral("ULTIMO"), p.ultimoDia()},
         {QStringLiteral("COMP"), p.ano + p.mes}});
    const Colunas r(q);
    db::Query gravar(c.tx,
                     QStringLiteral("update or insert into TCE_PI_SERVIDOR_PENSIONISTA (ID_SERVIDOR, DT_ANOREFERENCIA, "
                                    "DT_MESREFERENCIA, NU_CPF, NU_MATRICULA, NU_RG, DT_NASCIMENTO, NO_SERVIDOR, TP_SEXO, "
                                    "NO_SIGLAEMISSOR, ID_TIPOSITUACAOFUNCIONAL, ID_CODIGOUF, ID_UGESTORA) values (:SERVIDOR, :A, "
                                    ":M, :CPF, :MATRICULA, :RG, :NASCIMENTO, :NOME, :SEXO, :SIGLA, :SITUACAO, 0, :UG) "
                                    "matching (ID_SERVIDOR)"));
    const Variante var = p.variante();
    textfile::Writer& w = abrirArquivo(saida, p, "ServidoresPensionistas.txt", tamanhoServidorPensionista(var));
    // The persons come in their CPF index's order; the bonds of one CPF are put in registration
    // order here (a CPF has one or a few bonds), so the server sorts nothing.
    struct Linha
    {
        db::Value matricula;
        ServidorPensionista s;
    };
    std::vector<Linha> doCpf;
    db::Value cpfAtual;
    auto escrever = [&] {
        std::stable_sort(doCpf.begin(), doCpf.end(), [](const Linha& x, const Linha& y) {
            return data::compararComoBanco(x.matricula, y.matricula) < 0;
        });
        for (const Linha& l : doCpf) {
            const ServidorPensionista& s = l.s;
            w.write(RegistroServidorPensionista(s, var));
            const Inteiro situacao = inteiro(s.situacao);
            if (!situacao.valido)
                throw textfile::Error(QStringLiteral("Matrícula %1: a situação funcional \"%2\" não é um número.")
                                          .arg(s.matricula, s.situacao));
            gravar.clearBindings();
            gravar.bind(QStringLiteral("SERVIDOR"), idServidor(s.matricula))
                .bind(QStringLiteral("A"), p.ano.toInt())
                .bind(QStringLiteral("M"), p.mes.toInt())
                .bind(QStringLiteral("CPF"), s.cpf.left(11).rightJustified(11, u'0'))
                .bind(QStringLiteral("MATRICULA"), s.matricula.left(15).rightJustified(15, u'0'))
                .bind(QStringLiteral("RG"), s.rg.left(15).rightJustified(15, u'0'))
                .bind(QStringLiteral("NASCIMENTO"), s.nascimento.isValid() ? db::Value(s.nascimento) : db::Value())
                .bind(QStringLiteral("NOME"), s.nome.left(100))
                .bind(QStringLiteral("SEXO"), s.sexo.left(1))
                .bind(QStringLiteral("SIGLA"), s.siglaRg.left(20))
                .bind(QStringLiteral("SITUACAO"), valorInteiro(situacao.valor))
                .bind(QStringLiteral("UG"), p.unidade.left(10));
            gravar.executeUpdate();
        }
        doCpf.clear();
    };
    qint64 n = 0;
    while (q.next()) {
        ++n;
        data::avancar(a, QStringLiteral("Gerando os Servidores/Pensionistas "), n, linhas);
        const db::Value cpf = r.valor("CPF");
        if (n == 1 || data::compararComoBanco(cpf, cpfAtual) != 0) {
            escrever();
            cpfAtual = cpf;
        }
        if (r.valor("ESCRITO").toInt() == 0 && !folha.pagoNoSetor(r.valor("MATRICULA")))
            continue;
        ServidorPensionista s;
        s.matricula = aparado(r, "MATRICULA");
        s.cpf = aparado(r, "CPF");
        s.rg = aparado(r, "RG");
        s.siglaRg = aparado(r, "ORG_EMISSOR");
        s.ufRg = aparado(r, "RG_UFORGEMIS");
        s.nome = aparado(r, "NOME");
        s.nascimento = dataDe(r, "DATANASC");
        s.sexo = aparado(r, "SEXO");
        s.tituloEleitor = aparado(r, "T_ELEITOR");
        s.obito = dataDe(r, "DTA_OBITOSAGRES");
        s.situacao = aparado(r, "SIT_FUNCIONALSAGRES");
        s.numOrgaoClasse = aparado(r, "ORGAO");
        s.nomeOrgaoClasse = aparado(r, "ORGAO_NOME");
        s.ufOrgao = QStringLiteral("  ");
        s.nomePai = aparado(r, "PAI");
        s.nomeMae = aparado(r, "MAE");
        s.matriculaOrigem = aparado(r, "ORIGEM");
        if (!s.matriculaOrigem.isEmpty()) {
            s.nomeOrigem = aparado(r, "ORIGEM_NOME");
            s.cpfOrigem = aparado(r, "ORIGEM_CPF");
        }
        doCpf.push_back({r.valor("MATRICULA"), std::move(s)});
    }
    escrever();
    if (n < linhas)
        data::avancar(a, QStringLiteral("Gerando os Servidores/Pensionistas "), linhas, linhas);
}

// The pay summary lines, made by the month's pass in registration order.
void folhaPagamento(const DbCtx&, const Parametros& p, const FolhaDoMes& folha, textfile::Output& saida,
                    AndamentoExportacao& a)
{
    textfile::Writer& w = abrirArquivo(saida, p, "FolhaPagamento.txt", tamanhoFolhaPagamento(p.variante()));
    qint64 n = 0;
    folha.folha->percorrer([&](QByteArrayView bloco) {
        for (const QString& linha : QString::fromUtf8(bloco).split(u'\n')) {
            data::avancar(a, QStringLiteral("Gerando Folha de Pagamento "), ++n, folha.linhasFolha);
            w.write(linha);
        }
    });
}

} // namespace

QDate Parametros::primeiroDia() const { return QDate(ano.toInt(), mes.toInt(), 1); }
QDate Parametros::ultimoDia() const { return primeiroDia().addMonths(1).addDays(-1); }
QString Parametros::pasta() const { return pastaSagres(raiz, uf, unidade); }
QString Parametros::prefixo() const { return pasta() + QLatin1Char('/') + unidade + mes + ano; }

QString pastaSagres(const QString& raiz, const QString& uf, const QString& unidade)
{
    const QString estado = varianteDe(uf) == Variante::PE ? QStringLiteral("SagrePE") : QStringLiteral("SagrePI");
    return QDir(raiz).filePath(estado + QLatin1Char('/') + unidade);
}

Unidade unidadeGestora(const DbCtx& c, const QString& uf)
{
    QryTemp q(c.tx);
    Unidade u;
    if (varianteDe(uf) == Variante::PI) {
        FuncaoGeral::SelectSQL(q, QStringLiteral("select ID_UGESTORA_PRINCIPAL from PARAMS_SYSTEM"), {}, false, c.env);
        const db::Value principal = q.next() ? q.value(0) : db::Value();
        q.close();
        if (principal.isNull())
            FuncaoGeral::SelectSQL(q, QStringLiteral("select NU_UGESTORA, DE_UGESTORA from TCE_PI_CODIGO_UGESTORA "
                                                     "where ID_CODUGESTORAADM is null order by ID_CODUGESTORA"),
                                   {}, false, c.env);
        else
            FuncaoGeral::SelectSQL(q, QStringLiteral("select NU_UGESTORA, DE_UGESTORA from TCE_PI_CODIGO_UGESTORA "
                                                     "where ID_CODUGESTORA = :ID"),
                                   {{QStringLiteral("ID"), principal}}, false, c.env);
        if (q.next()) {
            u.codigo = q.value(0).toString().trimmed();
            u.descricao = q.value(1).toString().trimmed();
        }
        return u;
    }
    FuncaoGeral::SelectSQL(q, QStringLiteral("select COD_UG_SAGRES from PARAMS_SYSTEM"), {}, false, c.env);
    if (q.next())
        u.codigo = q.value(0).toString().trimmed();
    return u;
}

std::vector<std::function<void(ErrosExportacao&, AndamentoExportacao&)>> verificacoes(const DbCtx& c, const Parametros& p)
{
    std::vector<Verificacao> v{validaFontes(c),     validaSetores(c, p),           validaVinculos(c),
                               validaCargos(c, p),  validaDependentes(c, p),       validaVinculosFuncionario(c, p),
                               validaTpAto(c)};
    if (p.variante() == Variante::PE)
        v.push_back(validaProventos(c, p));
    return v;
}

std::vector<data::EscritorExportacao> escritores(const DbCtx& c, const Parametros& p)
{
    using Fn = void (*)(const DbCtx&, const Parametros&, textfile::Output&, AndamentoExportacao&);
    auto e = [&c, &p](const char* nome, Fn f) {
        return data::EscritorExportacao{QString::fromLatin1(nome), [c, p, f](textfile::Output& s, AndamentoExportacao& a) {
                                            f(c, p, s, a);
                                        }};
    };
    // The writers that take the competence's pay rows share one pass over them, made by the first.
    const Folha folha = folhaDoMes(c, p);
    using ComFolha = void (*)(const DbCtx&, const Parametros&, const FolhaDoMes&, textfile::Output&, AndamentoExportacao&);
    auto f = [&c, &p, &folha](const char* nome, ComFolha g) {
        return data::EscritorExportacao{QString::fromLatin1(nome),
                                        [c, p, folha, g](textfile::Output& s, AndamentoExportacao& a) {
                                            g(c, p, folha(a), s, a);
                                        }};
    };
    std::vector<data::EscritorExportacao> w{e("lotacao.txt", gerarLotacoes),
                                            f("dependentes.txt", gerarDependentes),
                                            e("cargos.txt", gerarCargos),
                                            f("historicoPessoal.txt", gerarHistoricoPessoal),
                                            f("historicofuncional.txt", gerarHistoricoFuncional),
                                            f("VantagemDesconto.txt", geraItensFolha)};
    if (p.variante() == Variante::PE)
        w.push_back(e("CodigoVantagemDesconto.txt", gerarProventos));
    w.push_back(f("ServidoresPensionistas.txt", servidoresPensionistas));
    w.push_back(f("FolhaPagamento.txt", folhaPagamento));
    return w;
}

data::ExportacaoTribunal exportacao(const DbCtx& c, const Parametros& p,
                                    std::function<void(const data::ErrosExportacao&)> mostrarErros)
{
    data::ExportacaoTribunal e;
    e.portao = [c, p] {
        const QString situacao = FuncaoGeral::SituacaoCompetencia(c, p.ano + p.mes);
        if (situacao == QLatin1String("FECHADA") || situacao == QLatin1String("ENQUADRADA")
            || situacao == QLatin1String("CONTABILIZADA"))
            return true;
        if (c.env.mensagens)
            c.env.mensagens->show(data::kAttentionTitle, kNaoFechada, MessageSink::Icon::Warning);
        return false;
    };
    e.preparar = [p] { data::exigirComponente(p.unidade, QStringLiteral("O código da unidade gestora")); };
    e.pasta = p.pasta();
    e.verificacoes = verificacoes(c, p);
    e.mostrarErros = std::move(mostrarErros);
    e.escritores = escritores(c, p);
    e.sucesso = kSucesso;
    return e;
}

} // namespace courts::sagrespi
