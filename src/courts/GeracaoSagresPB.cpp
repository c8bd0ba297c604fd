#include "courts/GeracaoSagresPB.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"
#include "data/LeituraSagresPB.h"
#include "data/OrdemBanco.h"
#include "data/TdmSagres.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <map>
#include <tuple>

namespace courts::sagrespb {

using data::AndamentoExportacao;
using data::ErrosExportacao;
using FuncaoGeral::DbCtx;
using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

namespace {

const QDate kDataMinima(1910, 1, 1);
const QString kTotal = QStringLiteral("TOTAL_DE_LINHAS");
// Placed after the last column of a selection: its number of rows on every row, for the gauge.
const QString kContagem = QStringLiteral(", count(*) over () as TOTAL_DE_LINHAS ");

template <class Fonte> QString texto(const Fonte& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    return v.isNull() ? QString() : v.toString();
}
template <class Fonte> QString aparado(const Fonte& q, const char* coluna) { return texto(q, coluna).trimmed(); }
template <class Fonte> QDate dataDe(const Fonte& q, const char* coluna) { return q.value(QString::fromLatin1(coluna)).toDate(); }
template <class Fonte> bool nulo(const Fonte& q, const char* coluna) { return q.isNull(QString::fromLatin1(coluna)); }
bool vazio(const QString& v) { return v.trimmed().isEmpty(); }
qint64 total(const QryTemp& q) { return q.value(kTotal).toInt(); }

void abrir(const DbCtx& c, QryTemp& q, const QString& sql, const SqlParams& params)
{
    FuncaoGeral::SelectSQL(q, sql, params, false, c.env);
}

// Texts compare as the database compares them: trailing blanks do not count.
QString chave(const QString& v)
{
    qsizetype n = v.size();
    while (n > 0 && v.at(n - 1) == u' ')
        --n;
    return v.left(n);
}
QString chave(const db::Value& v) { return v.isNull() ? QString() : chave(v.toString()); }
QString juntar(std::initializer_list<QString> partes)
{
    QString s;
    for (const QString& p : partes) {
        s += p;
        s += QChar(0x1f);
    }
    return s;
}

std::optional<qint64> inteiro(const QString& t)
{
    bool ok = false;
    const qint64 n = t.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString dataTexto(const QDate& d) { return (d.isValid() ? d : QDate(1899, 12, 30)).toString(QStringLiteral("dd/MM/yyyy")); }

struct Tabela
{
    const char* nome;
    std::initializer_list<const char*> colunas;
};
// The columns read of each table of the court's database.
const Tabela kTabelas[] = {
    {"SERVIDORES", {"CD_UGESTORA", "CD_CPF"}},
    {"MATRICULA", {"CD_UGESTORA", "CD_CPF", "CD_CARGO", "NU_MATRICULA"}},
    {"CARGOS", {"CD_UGESTORA", "CD_CARGO", "TP_CARGO"}},
    {"HISTORICOFUNCIONAL",
     {"CD_UGESTORA", "CD_CPF", "NU_MATRICULA", "CD_CARGO", "DT_MOVIMENTO", "DT_MESANOREFERENCIA"}},
    {"CODIGOAGRUPAMENTOFOLHAPAGAMENTO", {"CD_UGESTORA", "CD_AGRUPAMENTOFOLHA"}},
    {"CODIGO_VANTAGENSDESCONTOS", {"CD_UGESTORA", "TP_LANCAMENTO", "CD_VANTAGEMDESCONTO", "DE_NOMENCLATURA"}},
};

// True when every table holds its columns as stored columns of a plain table: a view or a
// computed column would run the file's own code when read.
bool tabelasValidas(db::Transaction& tx)
{
    db::Query q(tx, QStringLiteral(
                        "select count(*) from RDB$RELATION_FIELDS RF join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                        "join RDB$RELATIONS R on R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                        "where RF.RDB$RELATION_NAME = :T and RF.RDB$FIELD_NAME = :C and R.RDB$VIEW_BLR is null "
                        "and coalesce(R.RDB$RELATION_TYPE, 0) = 0 and F.RDB$COMPUTED_BLR is null"));
    for (const Tabela& t : kTabelas)
        for (const char* c : t.colunas) {
            q.bind(QStringLiteral("T"), QString::fromLatin1(t.nome)).bind(QStringLiteral("C"), QString::fromLatin1(c));
            q.execute();
            const bool ok = q.next() && q.value(0).toInt() == 1;
            q.close();
            if (!ok)
                return false;
        }
    return true;
}

void aviso(data::MessageSink* m, const QString& texto)
{
    if (m)
        m->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
}

SqlParams competencia(const Parametros& p) { return {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}}; }

// The pay rows the pay file reads: the month's of the reported payroll types with an amount.
const QString kFiltroFolha = QStringLiteral("fo.TIPOFOLHA in ('N', 'D', 'C', 'O') and (fo.VL_TOTAL_PRO > 0 or fo.VL_TOTAL_DSP > 0)");
// The columns of a pay row the pay file reads, after its registration, post, budget unit and
// whether the pay file reads it (see linhaFolha).
const QString kColunasFolha = QStringLiteral(
    "fo.TIPOPROV, fo.TIPOFOLHA, fo.CD_PROVENTO, fo.CD_ORGAO, fo.CD_SETOR, fo.CD_FONTE, "
    "case when fo.TIPOPROV = 'P' then coalesce(fo.VL_TOTAL_PRO, 0) else coalesce(fo.VL_TOTAL_DSP, 0) end, fo.CD_FUNCIONA ");

// A nullable register code of a small register, by its row's code, read once.
QHash<qint64, db::Value> codigosTce(const DbCtx& c, const QString& sql)
{
    QHash<qint64, db::Value> m;
    QryTemp q(c.tx);
    abrir(c, q, sql, {});
    while (q.next())
        m.insert(q.value(0).toInt(), q.value(1));
    return m;
}

// Ascending as the database sorts: a null first, then texts without their trailing blanks.
bool antesNoBanco(const db::Value& a, const db::Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    return chave(a.toString()) < chave(b.toString());
}
bool igualNoBanco(const db::Value& a, const db::Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return chave(a.toString()) == chave(b.toString());
}
QString textoDe(const db::Value& v) { return v.isNull() ? QString() : v.toString(); }

// A bond's (post, budget unit) codes of the month, ascending.
using PostosVinculo = std::vector<std::pair<qint64, qint64>>;

// One pay row as the pay file reads it.
struct LinhaFolha
{
    QString matricula, tipoProv, tipoFolha;
    qint64 evento = 0, cargo = 0, orgao = 0, setor = 0, fonte = 0, pessoa = 0;
    sys::Currency valor;
};
// The pay file's rows spooled to a temporary file as they are read, then read back in the
// same order: each row as its numbers and the lengths of its three texts (-1 for a null), then
// the texts' characters.
class SpoolFolha
{
public:
    SpoolFolha()
    {
        if (!m_arquivo.open())
            falha();
    }
    void gravar(const LinhaFolha& l)
    {
        const Cabecalho c{{l.evento, l.cargo, l.orgao, l.setor, l.fonte, l.pessoa, l.valor.raw()},
                          {tamanho(l.matricula), tamanho(l.tipoProv), tamanho(l.tipoFolha)}};
        acrescentar(&c, sizeof c);
        for (const QString* t : {&l.matricula, &l.tipoProv, &l.tipoFolha})
            acrescentar(t->constData(), std::size_t(t->size()) * sizeof(QChar));
        if (m_bloco.size() >= kBloco)
            descarregar();
    }
    // Ends the writing; the rows are then read from the first.
    void fechar()
    {
        descarregar();
        if (!m_arquivo.flush() || !m_arquivo.seek(0))
            falha();
    }
    bool ler(LinhaFolha& l)
    {
        Cabecalho c;
        const qint64 n = m_arquivo.read(reinterpret_cast<char*>(&c), sizeof c);
        if (n == 0)
            return false;
        if (n != qint64(sizeof c))
            falha();
        l.evento = c.numeros[0];
        l.cargo = c.numeros[1];
        l.orgao = c.numeros[2];
        l.setor = c.numeros[3];
        l.fonte = c.numeros[4];
        l.pessoa = c.numeros[5];
        l.valor = sys::Currency::fromRaw(c.numeros[6]);
        QString* textos[] = {&l.matricula, &l.tipoProv, &l.tipoFolha};
        for (int i = 0; i < 3; ++i) {
            if (c.tamanhos[i] < 0) {
                *textos[i] = QString();
                continue;
            }
            textos[i]->resize(c.tamanhos[i]);
            const qint64 bytes = qint64(c.tamanhos[i]) * qint64(sizeof(QChar));
            if (bytes && m_arquivo.read(reinterpret_cast<char*>(textos[i]->data()), bytes) != bytes)
                falha();
            if (!bytes && textos[i]->isNull())
                *textos[i] = QStringLiteral("");
        }
        return true;
    }

private:
    struct Cabecalho
    {
        qint64 numeros[7];
        qint32 tamanhos[3];
        qint32 reserva = 0; // no byte of the record left unset
    };
    static constexpr std::size_t kBloco = 1 << 16;
    static qint32 tamanho(const QString& t) { return t.isNull() ? -1 : qint32(t.size()); }
    void acrescentar(const void* dados, std::size_t bytes)
    {
        const char* d = static_cast<const char*>(dados);
        m_bloco.insert(m_bloco.end(), d, d + bytes);
    }
    // The block written out; its memory kept for the next one.
    void descarregar()
    {
        if (!m_bloco.empty() && m_arquivo.write(m_bloco.data(), qint64(m_bloco.size())) != qint64(m_bloco.size()))
            falha();
        m_bloco.clear();
    }
    [[noreturn]] void falha()
    {
        throw textfile::Error(QStringLiteral("Falha no arquivo temporário das folhas de pagamento: ") + m_arquivo.errorString());
    }

    QTemporaryFile m_arquivo;
    std::vector<char> m_bloco;
};

// The pay row of a selection of fo.MATRICULA, fo.CD_CARGO, fo.CD_UNID_ORC, the flag and kColunasFolha.
LinhaFolha linhaFolha(const db::Query& q)
{
    LinhaFolha l;
    l.matricula = textoDe(q.value(0));
    l.cargo = q.value(1).toInt();
    l.tipoProv = textoDe(q.value(4));
    l.tipoFolha = textoDe(q.value(5));
    l.evento = q.value(6).toInt();
    l.orgao = q.value(7).toInt();
    l.setor = q.value(8).toInt();
    l.fonte = q.value(9).toInt();
    const db::Value valor = q.value(10);
    l.valor = valor.isNull() ? sys::Currency() : valor.toCurrency();
    l.pessoa = q.value(11).toInt();
    return l;
}

// The month's posts and budget units of every bond with pay rows (a bond has one or two), and
// the numbers of rows each step shows in its gauge: one pass over the bonds' rows of the month
// in registration order, one count of the month's rows and one pass over the bonds, kept for
// the run, so that the checks and the registration and history files stream their lines
// without counting them first and without probing the pay rows again. The rows the pay file
// reads are spooled to a temporary file by the same pass, in its order, so that the pay file
// does not read them a second time (nothing of them is held in memory).
struct PostosDoMes
{
    // Registration (as the database compares it) -> its distinct (post, budget unit) codes.
    QHash<QString, PostosVinculo> porMatricula;
    QHash<qint64, db::Value> cargos;   // CARGOS.CD_TCE by code
    QHash<qint64, db::Value> unidades; // UNID_ORC.COD_TCE by code
    qint64 linhasFolha = 0;      // the rows the pay file reads
    qint64 vinculosPagos = 0;    // bonds of a person paid in the month (the check of bonds)
    qint64 servidores = 0;       // persons with an active bond paid in the month
    qint64 linhasMatricula = 0;  // the registration file's candidate lines
    qint64 linhasHistorico = 0;  // the history file's candidate lines
    bool todasComVinculo = true; // every registration paid in the month is a bond's
    // The pay file's rows, by registration (when every registration paid is a bond's).
    std::shared_ptr<SpoolFolha> linhas;

    const PostosVinculo* postos(const db::Value& matricula) const
    {
        if (matricula.isNull())
            return nullptr;
        const auto i = porMatricula.constFind(chave(matricula.toString()));
        return i == porMatricula.cend() ? nullptr : &*i;
    }
};
using Postos = std::function<const PostosDoMes&()>;

// The distinct court codes of a bond's posts, in the database's order (a post not registered
// gives none): one registration line each.
std::vector<db::Value> codigosCargo(const PostosVinculo& postos, const QHash<qint64, db::Value>& cargos)
{
    std::vector<db::Value> codigos;
    for (const auto& [cargo, unidade] : postos) {
        const auto cg = cargos.constFind(cargo);
        if (cg != cargos.cend())
            codigos.push_back(*cg);
    }
    std::stable_sort(codigos.begin(), codigos.end(), antesNoBanco);
    codigos.erase(std::unique(codigos.begin(), codigos.end(), igualNoBanco), codigos.end());
    return codigos;
}

// The distinct pairs of court codes of a bond's posts and budget units, by post code and unit
// code (either not registered gives none): one history line each.
std::vector<std::pair<db::Value, db::Value>> codigosCargoUnidade(const PostosVinculo& postos, const PostosDoMes& pm)
{
    std::vector<std::pair<db::Value, db::Value>> codigos;
    for (const auto& [cargo, unidade] : postos) {
        const auto cg = pm.cargos.constFind(cargo);
        const auto un = pm.unidades.constFind(unidade);
        if (cg != pm.cargos.cend() && un != pm.unidades.cend())
            codigos.emplace_back(*cg, *un);
    }
    std::stable_sort(codigos.begin(), codigos.end(), [](const auto& x, const auto& y) {
        if (!igualNoBanco(x.first, y.first))
            return antesNoBanco(x.first, y.first);
        return antesNoBanco(x.second, y.second);
    });
    codigos.erase(std::unique(codigos.begin(), codigos.end(),
                              [](const auto& x, const auto& y) {
                                  return igualNoBanco(x.first, y.first) && igualNoBanco(x.second, y.second);
                              }),
                  codigos.end());
    return codigos;
}

Postos postosDoMes(const DbCtx& c, const Parametros& p)
{
    auto guardados = std::make_shared<std::shared_ptr<PostosDoMes>>();
    return [c, p, guardados]() -> const PostosDoMes& {
        if (*guardados)
            return **guardados;
        auto m = std::make_shared<PostosDoMes>();
        m->cargos = codigosTce(c, QStringLiteral("select CODIGO, CD_TCE from CARGOS"));
        m->unidades = codigosTce(c, QStringLiteral("select CODIGO, COD_TCE from UNID_ORC"));
        {
            // The bonds in their registration index's order, each one's rows of the month through
            // the pay rows' index by registration and competence: the posts of every row, and the
            // rows the pay file reads spooled in that order.
            auto linhas = std::make_shared<SpoolFolha>();
            QryTemp q(c.tx);
            abrir(c, q,
                  QStringLiteral("select fo.MATRICULA, fo.CD_CARGO, fo.CD_UNID_ORC, case when ") + kFiltroFolha
                      + QStringLiteral(" then 1 else 0 end, ") + kColunasFolha
                      + QStringLiteral("from VINCULOS_FUNCIONARIO v join FOLHA fo on fo.MATRICULA = v.MATRICULA "
                                       "and fo.ANO_REF = :ANO and fo.MES_REF = :MES where v.MATRICULA is not null "
                                       "plan join (v order UNQ_VINCULOS_FUNCIONARIO_MAT, fo index (IDX_FOLHA_MAT_COMP_DESC)) "
                                       "order by v.MATRICULA"),
                  competencia(p));
            qint64 lidas = 0, spool = 0;
            QString anterior;
            PostosVinculo* postos = nullptr;
            while (q.next()) {
                ++lidas;
                const QString texto = q.value(0).toString();
                if (!postos || texto != anterior) {
                    postos = &m->porMatricula[chave(texto)];
                    anterior = texto;
                }
                const std::pair<qint64, qint64> posto(q.value(1).toInt(), q.value(2).toInt());
                if (std::find(postos->begin(), postos->end(), posto) == postos->end())
                    postos->push_back(posto);
                if (q.value(3).toInt()) {
                    linhas->gravar(linhaFolha(q.query()));
                    ++spool;
                }
            }
            for (auto i = m->porMatricula.begin(); i != m->porMatricula.end(); ++i)
                std::sort(i->begin(), i->end());
            linhas->fechar();
            // All the month's rows, counted by the server: when some are not a bond's (a bond
            // deleted after its payroll), the pay file reads the month's rows itself, and its
            // gauge counts them all.
            m->todasComVinculo = db::scalar(c.tx, QStringLiteral("select count(*) from FOLHA fo where fo.ANO_REF = :ANO "
                                                                 "and fo.MES_REF = :MES"),
                                            competencia(p))
                                     .toInt()
                              == lidas;
            if (m->todasComVinculo) {
                m->linhasFolha = spool;
                m->linhas = std::move(linhas);
            } else {
                m->linhasFolha = db::scalar(c.tx,
                                            QStringLiteral("select count(*) from FOLHA fo where fo.ANO_REF = :ANO "
                                                           "and fo.MES_REF = :MES and ")
                                                + kFiltroFolha,
                                            competencia(p))
                                     .toInt();
            }
        }
        // The bonds (narrow): which are paid, and the steps' numbers of rows.
        QryTemp v(c.tx);
        abrir(c, v,
              QStringLiteral("select v.MATRICULA, v.CD_FUNCIONA, v.ATIVO, f.MATRICULA, vi.CODIGO from VINCULOS_FUNCIONARIO v "
                             "left join FUNCIONARIO f on f.MATRICULA = v.CD_FUNCIONA "
                             "left join VINCULOS vi on vi.CODIGO = v.VINCULO where v.MATRICULA is not null"),
              {});
        std::vector<qint64> pessoas;
        while (v.next()) {
            const PostosVinculo* postos = m->postos(v.value(0));
            if (!postos)
                continue;
            if (v.value(3).isNull())
                continue; // no person
            ++m->vinculosPagos;
            m->linhasMatricula += qint64(codigosCargo(*postos, m->cargos).size());
            if (!v.value(4).isNull())
                m->linhasHistorico += qint64(codigosCargoUnidade(*postos, *m).size());
            if (chave(v.value(2)) == QLatin1String("S"))
                pessoas.push_back(v.value(1).toInt());
        }
        std::sort(pessoas.begin(), pessoas.end());
        m->servidores = std::unique(pessoas.begin(), pessoas.end()) - pessoas.begin();
        *guardados = std::move(m);
        return **guardados;
    };
}

// ------------------------------------------------------------------ checks

using Verificacao = std::function<void(ErrosExportacao&, AndamentoExportacao&)>;
using Chaves = std::function<const ChavesSagres&()>;

const QString kErroCargos = QStringLiteral("ERRO_CARGOS");
const QString kErroUO = QStringLiteral("ERRO_UO");
const QString kErroProvento = QStringLiteral("ERRO_PROVENTO");
const QString kErroVinculo = QStringLiteral("ERRO_VINCULO");
const QString kErroFuncionario = QStringLiteral("ERRO_FUNCIONARIO");
const QString kTipoCargos = QStringLiteral("Erros nos Cargos :");
const QString kTipoUO = QStringLiteral("Erros nas Unidades Orçamentárias :");
const QString kTipoProvento = QStringLiteral("Erros nos Proventos :");
const QString kTipoVinculo = QStringLiteral("Erros nos Vínculos :");
const QString kTipoFuncionario = QStringLiteral("Erros nos Funcionários :");
const QString kCodigoTce = QStringLiteral("Preencha o campo código do TCE.");

Verificacao validaCargos(const DbCtx& c, Chaves chaves)
{
    return [c, chaves](ErrosExportacao& e, AndamentoExportacao& a) {
        const ChavesSagres& k = chaves();
        QryTemp q(c.tx);
        abrir(c, q,
              QStringLiteral("select CODIGO, NOME, ESCOLARIDADE, TIPO_CARGO_SAGRES, CD_TCE") + kContagem
                  + QStringLiteral("from CARGOS order by CODIGO"),
              {});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Cargos: "), n, total(q));
            auto erro = [&](const QString& m) { e.adicionar(kErroCargos, kTipoCargos, aparado(q, "CODIGO"), aparado(q, "NOME"), m); };
            if (nulo(q, "ESCOLARIDADE"))
                erro(QStringLiteral("Preenche o campo Escolaridade"));
            if (nulo(q, "TIPO_CARGO_SAGRES"))
                erro(QStringLiteral("Preenche o campo Tipo de cargos do Sagres"));
            if (vazio(texto(q, "CD_TCE"))) {
                erro(kCodigoTce);
                continue;
            }
            if (nulo(q, "TIPO_CARGO_SAGRES"))
                continue;
            const std::optional<QString> tipo = k.tipoCargo(codigoCargo(texto(q, "CD_TCE")));
            if (tipo && *tipo != aparado(q, "TIPO_CARGO_SAGRES"))
                erro(QStringLiteral("Cargo com campo tipo de cargo diferente do cadastrado no Sagres."));
        }
    };
}

Verificacao validaUO(const DbCtx& c)
{
    return [c](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q, QStringLiteral("select CODIGO, NOME, COD_TCE") + kContagem + QStringLiteral("from UNID_ORC order by CODIGO"),
              {});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados das Unidades Orçamentárias: "), n, total(q));
            if (nulo(q, "COD_TCE"))
                e.adicionar(kErroUO, kTipoUO, aparado(q, "CODIGO"), aparado(q, "NOME"),
                            QStringLiteral("Preencha o campo Cod. TCE"));
        }
    };
}

Verificacao validaProventos(const DbCtx& c, const Parametros& p, Chaves chaves)
{
    return [c, p, chaves](ErrosExportacao& e, AndamentoExportacao& a) {
        const ChavesSagres& k = chaves();
        QryTemp q(c.tx);
        abrir(c, q,
              QStringLiteral("select p.CODIGO, p.NOME, p.TIPO, p.CLASSIFICACAO, p.CD_TCE") + kContagem
                  + QStringLiteral("from PROVENTOS p where exists (select 1 from FOLHA fx where fx.CD_PROVENTO = p.CODIGO "
                                   "and fx.ANO_REF = :ANO) order by p.CODIGO"),
              {{QStringLiteral("ANO"), p.ano}});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Proventos: "), n, total(q));
            auto erro = [&](const QString& m) {
                e.adicionar(kErroProvento, kTipoProvento, aparado(q, "CODIGO"), aparado(q, "NOME"), m);
            };
            if (vazio(texto(q, "CLASSIFICACAO")))
                erro(QStringLiteral("Preencha o campo Classificação."));
            if (vazio(texto(q, "CD_TCE"))) {
                erro(kCodigoTce);
                continue;
            }
            const std::optional<ChavesSagres::Evento> ev = k.evento(codigoEvento(texto(q, "CD_TCE")));
            if (!ev)
                continue;
            const QString tipo = aparado(q, "TIPO");
            if (ev->lancamento == 1 && tipo != QLatin1String("-")) {
                if (c.env.mensagens)
                    c.env.mensagens->show(data::kAppTitle, ev->nomenclatura);
                erro(QStringLiteral("Evento cadastrado como provento na folha e como desconto no Sagres."));
            } else if (ev->lancamento == 0 && tipo != QLatin1String("+")) {
                erro(QStringLiteral("Evento cadastrado como desconto na folha e como provento no Sagres."));
            }
        }
    };
}

Verificacao validaVinculos(const DbCtx& c)
{
    return [c](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q,
              QStringLiteral("select CODIGO, NOME, CD_REGIME_SAGRES_PI") + kContagem + QStringLiteral("from VINCULOS order by CODIGO"),
              {});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Vínculos: "), n, total(q));
            const QString regime = aparado(q, "CD_REGIME_SAGRES_PI");
            if (regime.isEmpty() || regime == QLatin1String("0"))
                e.adicionar(kErroVinculo, kTipoVinculo, aparado(q, "CODIGO"), aparado(q, "NOME"),
                            QStringLiteral("Preencha o campo Regime de Trabalho nos dados do Sagres do vínculo."));
        }
    };
}

Verificacao validaVinculosFuncionario(const DbCtx& c, const Parametros& p, Postos postos)
{
    return [c, p, postos](ErrosExportacao& e, AndamentoExportacao& a) {
        const PostosDoMes& pm = postos();
        // The states of the municipalities, read once.
        QSet<QString> estados;
        {
            QryTemp u(c.tx);
            abrir(c, u, QStringLiteral("select distinct trim(COD_UF) from MUNICIPIO where COD_UF is not null"), {});
            while (u.next())
                estados.insert(u.value(0).toString());
        }
        // The bonds paid in the month, read as they are stored (no sort, no index walked);
        // whether a bond was paid is asked of the month's posts. Only the bonds with a finding
        // are kept, and they are reported by name and registration as the database orders them
        // (normally there are none to order).
        struct Achados
        {
            QString nome, matricula;    // as stored: the order
            QString chave, descricao;   // as reported
            std::vector<QString> mensagens;
        };
        std::vector<Achados> achados;
        QryTemp q(c.tx);
        abrir(c, q,
              QStringLiteral("select f.RG_UFORGEMIS, f.NOME, f.DATANASC, f.SEXO, f.RG, v.MATRICULA, v.DAT_ADMISS, "
                             "v.SIT_FUNCIONALSAGRES, v.TP_ATOPESSOALPI from VINCULOS_FUNCIONARIO v "
                             "join FUNCIONARIO f on f.MATRICULA = v.CD_FUNCIONA where v.MATRICULA is not null"),
              {});
        enum { cUf, cNome, cNascimento, cSexo, cRg, cMatricula, cAdmissao, cSituacao, cAto };
        auto aparadoEm = [&q](int coluna) {
            const db::Value v = q.value(coluna);
            return v.isNull() ? QString() : v.toString().trimmed();
        };
        const QDate nascimentoMaximo = p.nascimentoMaximo();
        const QDate admissaoMaxima = p.ultimoDia();
        for (qint64 n = 1; q.next();) {
            const db::Value matricula = q.value(cMatricula);
            if (!pm.postos(matricula))
                continue;
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Funcionários: "), n++, pm.vinculosPagos);
            std::vector<QString> erros;
            const QString uf = aparadoEm(cUf);
            if (uf.isEmpty())
                erros.push_back(QStringLiteral("Preencha o campo UF do Órgão Emissor do RG."));
            else if (!estados.contains(uf))
                erros.push_back(QStringLiteral("Campo UF do Órgão Emissor do RG com valor inválido."));
            const QDate nascimento = q.value(cNascimento).toDate();
            if (!nascimento.isValid() || nascimento < kDataMinima || nascimento > nascimentoMaximo)
                erros.push_back(QStringLiteral("Valor do campo Data de Nascimento inválido: ") + dataTexto(nascimento));
            const QDate admissao = q.value(cAdmissao).toDate();
            if (!admissao.isValid() || admissao < kDataMinima || admissao > admissaoMaxima)
                erros.push_back(QStringLiteral("Valor do campo Data de Admissão inválido: ") + dataTexto(admissao));
            const QString sexo = aparadoEm(cSexo);
            if (sexo.isEmpty() || !QStringLiteral("_M_F").contains(sexo))
                erros.push_back(QStringLiteral("Valor do campo Sexo inválido."));
            if (q.value(cSituacao).isNull())
                erros.push_back(QStringLiteral("Preencha o campo Situação Funcional dos dados do TCE-PB."));
            if (q.value(cAto).isNull())
                erros.push_back(QStringLiteral("Preencha o campo Tipo de ato pessoal dos dados do TCE-PB."));
            const QString rg = aparadoEm(cRg);
            if (rg.isEmpty() || rg.count(u'0') == rg.size())
                erros.push_back(QStringLiteral("Preencha o campo RG."));
            if (erros.empty())
                continue;
            const QString nome = textoDe(q.value(cNome)), registro = textoDe(matricula);
            achados.push_back({nome, registro, registro.trimmed(), nome.trimmed(), std::move(erros)});
        }
        // By name, then registration (a registration is unique): the database's ORDER BY.
        std::sort(achados.begin(), achados.end(), [](const Achados& x, const Achados& y) {
            if (const int r = data::compararNomeComoBanco(x.nome, y.nome))
                return r < 0;
            return data::compararTextoComoBanco(x.matricula, y.matricula) < 0;
        });
        for (const Achados& f : achados)
            for (const QString& m : f.mensagens)
                e.adicionar(kErroFuncionario, kTipoFuncionario, f.chave, f.descricao, m);
    };
}

// ------------------------------------------------------------------ writers

using Escrita = std::function<void(textfile::Output&, AndamentoExportacao&)>;

textfile::Writer& abrirArquivo(textfile::Output& saida, const Parametros& p, const char* nome, int tamanho)
{
    return saida.open(p.prefixo() + QString::fromLatin1(nome), {.lineLength = tamanho});
}

Escrita gerarCargos(const DbCtx& c, const Parametros& p, Chaves chaves)
{
    return [c, p, chaves](textfile::Output& saida, AndamentoExportacao& a) {
        const ChavesSagres& k = chaves();
        QryTemp q(c.tx);
        abrir(c, q,
              QStringLiteral("select CODIGO, NOME, ESCOLARIDADE, CBO, TIPO_CARGO_SAGRES, CD_TCE") + kContagem
                  + QStringLiteral("from CARGOS order by CODIGO"),
              {});
        textfile::Writer& w = abrirArquivo(saida, p, "cargos.txt", kCargos);
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Gerando Cargos - Registro "), n, total(q));
            const QString codigo = codigoCargo(texto(q, "CD_TCE"));
            if (!k.VerificaChaveCargo(codigo))
                continue;
            w.write(Registrocargo({p.unidade, codigo, aparado(q, "NOME"), aparado(q, "TIPO_CARGO_SAGRES"),
                                   aparado(q, "ESCOLARIDADE"), aparado(q, "CBO")}));
        }
    };
}

Escrita gerarProventos(const DbCtx& c, const Parametros& p, Chaves chaves)
{
    return [c, p, chaves](textfile::Output& saida, AndamentoExportacao& a) {
        const ChavesSagres& k = chaves();
        QryTemp q(c.tx);
        abrir(c, q,
              QStringLiteral("select p.CODIGO, p.NOME, p.TIPO, p.CLASSIFICACAO, p.CD_TCE") + kContagem
                  + QStringLiteral("from PROVENTOS p where exists (select 1 from FOLHA fx where fx.CD_PROVENTO = p.CODIGO "
                                   "and fx.ANO_REF = :ANO) order by p.CODIGO"),
              {{QStringLiteral("ANO"), p.ano}});
        textfile::Writer& w = abrirArquivo(saida, p, "Codigo_VantagensDescontos.txt", kVantagensDescontos);
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Gerando Vantagens e Descontos - Registro "), n, total(q));
            const QString codigo = codigoEvento(texto(q, "CD_TCE"));
            if (!k.VerificaChaveVantagensDescontos(codigo))
                continue;
            w.write(RegistroVantagensDescontos(
                {p.unidade, aparado(q, "TIPO"), codigo, aparado(q, "NOME"), aparado(q, "CLASSIFICACAO")}));
        }
    };
}

Escrita gerarServidores(const DbCtx& c, const Parametros& p, Chaves chaves, Postos postos)
{
    return [c, p, chaves, postos](textfile::Output& saida, AndamentoExportacao& a) {
        const ChavesSagres& k = chaves();
        // The persons with an active bond paid in the month, by code: their active bonds walked
        // in the order of the bonds' person index (no sort), each person read by its key with
        // them, and whether a bond was paid asked of the month's posts.
        const PostosDoMes& pm = postos();
        QryTemp q(c.tx);
        abrir(c, q,
              QStringLiteral("select f.MATRICULA as PESSOA, f.CPF, f.RG, f.ORG_EMISSOR, f.NOME, f.DATANASC, f.SEXO, f.CAPCIVIL, "
                             "v.MATRICULA as VINCULO from FUNCIONARIO f "
                             "join VINCULOS_FUNCIONARIO v on v.CD_FUNCIONA = f.MATRICULA "
                             "where v.ATIVO = 'S' and v.MATRICULA is not null order by f.MATRICULA"),
              {});
        textfile::Writer& w = abrirArquivo(saida, p, "Servidores.txt", kServidores);
        qint64 n = 0;
        std::optional<qint64> anterior; // the person written last
        while (q.next()) {
            const qint64 pessoa = q.value(QStringLiteral("PESSOA")).toInt();
            if (anterior == pessoa || !pm.postos(q.value(QStringLiteral("VINCULO"))))
                continue;
            anterior = pessoa;
            data::avancar(a, QStringLiteral("Status : Gerando Servidores - Registro "), ++n, pm.servidores);
            const QString cpf = texto(q, "CPF");
            if (!k.VerificaChaveServidores(cpf))
                continue;
            w.write(RegistroServidores({p.unidade, cpf.trimmed().left(11), aparado(q, "RG"), aparado(q, "ORG_EMISSOR"),
                                        aparado(q, "NOME"), dataDe(q, "DATANASC"), aparado(q, "SEXO"), texto(q, "CAPCIVIL")}));
        }
    };
}

// The bonds with a registration, with the columns `colunas` (of v, f and vi), in registration
// order (the registration's index, no sort), streamed. Whether a bond has pay rows in the
// month is then asked of the month's posts (`PostosDoMes`), not of the pay rows once more.
void vinculos(const DbCtx& c, QryTemp& q, const QString& colunas, const QString& juncoes = {})
{
    abrir(c, q,
          QStringLiteral("select v.MATRICULA, ") + colunas
              + QStringLiteral(" from VINCULOS_FUNCIONARIO v join FUNCIONARIO f on f.MATRICULA = v.CD_FUNCIONA ") + juncoes
              + QStringLiteral("where v.MATRICULA is not null order by v.MATRICULA"),
          {});
}

Escrita gerarMatricula(const DbCtx& c, const Parametros& p, Chaves chaves, Postos postos)
{
    return [c, p, chaves, postos](textfile::Output& saida, AndamentoExportacao& a) {
        const ChavesSagres& k = chaves();
        const PostosDoMes& pm = postos();
        // One line per bond and distinct court code of the posts it was paid on (a post not
        // registered gives none), by registration and code, written as the bonds pass.
        QryTemp v(c.tx);
        vinculos(c, v, QStringLiteral("f.CPF, v.DAT_ADMISS"));
        textfile::Writer& w = abrirArquivo(saida, p, "matricula.txt", kMatricula);
        qint64 n = 0;
        while (v.next()) {
            const PostosVinculo* postosDoVinculo = pm.postos(v.value(QStringLiteral("MATRICULA")));
            if (!postosDoVinculo)
                continue;
            const QString cpf = texto(v, "CPF");
            const QString matricula = matriculaSagres(texto(v, "MATRICULA"));
            const QDate admissao = dataDe(v, "DAT_ADMISS");
            for (const db::Value& codigo : codigosCargo(*postosDoVinculo, pm.cargos)) {
                data::avancar(a, QStringLiteral("Status : Gerando Matrículas - Registro "), ++n, pm.linhasMatricula);
                const QString cargo = codigoCargo(textoDe(codigo));
                if (!k.VerificaChaveMatricula(cpf, cargo, matricula))
                    continue;
                w.write(RegistroMatricula({p.unidade, cpf.trimmed().left(11), cargo, matricula, admissao}));
            }
        }
    };
}

Escrita gerarHistoricoFuncional(const DbCtx& c, const Parametros& p, Chaves chaves, Postos postos)
{
    return [c, p, chaves, postos](textfile::Output& saida, AndamentoExportacao& a) {
        const ChavesSagres& k = chaves();
        const PostosDoMes& pm = postos();
        // One line per bond (whose bond type is registered) and distinct pair of court codes of
        // the posts and budget units it was paid on (either not registered gives none), by
        // registration, post code and unit code, written as the bonds pass.
        const QDate primeiro = p.primeiroDia();
        QryTemp v(c.tx);
        vinculos(c, v,
                 QStringLiteral("f.CPF, v.DAT_ADMISS, v.TP_ATOPESSOALPI, v.SIT_FUNCIONALSAGRES, vi.REG_PREV, "
                                "vi.CD_REGIME_SAGRES_PI - 1 as REGIME"),
                 QStringLiteral("join VINCULOS vi on vi.CODIGO = v.VINCULO "));
        textfile::Writer& w = abrirArquivo(saida, p, "historicofuncional.txt", kHistoricoFuncional);
        qint64 n = 0;
        while (v.next()) {
            const PostosVinculo* postosDoVinculo = pm.postos(v.value(QStringLiteral("MATRICULA")));
            if (!postosDoVinculo)
                continue;
            const QString cpf = texto(v, "CPF");
            for (const auto& [cargo, unidade] : codigosCargoUnidade(*postosDoVinculo, pm)) {
                data::avancar(a, QStringLiteral("Status : Gerando Histórico Funcional - Registro "), ++n, pm.linhasHistorico);
                HistoricoFuncional h;
                h.unidade = p.unidade;
                h.cpf = cpf.trimmed().left(11);
                h.cargo = codigoCargo(textoDe(cargo));
                h.movimento = dataDe(v, "DAT_ADMISS");
                h.matricula = matriculaSagres(texto(v, "MATRICULA"));
                // A bond admitted before the competence moves on its first day.
                if (!h.movimento.isValid() || h.movimento < primeiro)
                    h.movimento = primeiro;
                h.mesAnoReferencia = h.movimento.toString(QStringLiteral("MMyyyy"));
                h.tipoAto = aparado(v, "TP_ATOPESSOALPI");
                h.situacao = aparado(v, "SIT_FUNCIONALSAGRES");
                h.regimePrevidencia = aparado(v, "REG_PREV");
                h.regimeTrabalho = aparado(v, "REGIME");
                h.unidadeOrcamentaria = textoDe(unidade).trimmed();
                const QString linha = RegistroHistoricoFuncional(h);
                if (!k.VerificaUltimoHistoricoFuncional(cpf, h.cargo, h.matricula))
                    continue;
                if (!k.VerificaChaveHistoricoFuncional(cpf, h.cargo, h.movimento, h.matricula, h.mesAnoReferencia))
                    continue;
                w.write(linha);
            }
        }
    };
}

// The codes of a small register by key, read once.
QHash<qint64, QStringList> cadastro(const DbCtx& c, const QString& sql)
{
    QHash<qint64, QStringList> m;
    QryTemp q(c.tx);
    abrir(c, q, sql, {});
    const int n = int(q.query().columns().size());
    while (q.next()) {
        QStringList v;
        for (int i = 1; i < n; ++i)
        {
            // A null stays null (it makes a concatenation null, as in the statements); a value,
            // even an empty one, is not.
            QString t = q.value(i).isNull() ? QString() : q.value(i).toString();
            if (!q.value(i).isNull() && t.isNull())
                t = QStringLiteral("");
            v << t;
        }
        m.insert(q.value(0).toInt(), v);
    }
    return m;
}

Escrita gerarFolhaPagamento(const DbCtx& c, const Parametros& p, Postos postos)
{
    return [c, p, postos](textfile::Output& saida, AndamentoExportacao& a) {
        // The codes of events, posts, organs, sectors and sources (small registers) in memory;
        // the month's rows by registration, as the pass over the month's posts spooled them
        // (each bond's rows through its index, the bonds in their registration index's order),
        // the CPF of a row's person read when the person changes (once a bond, normally), or,
        // when some registration paid in the month has no bond (a bond deleted after its
        // payroll), the month's rows sorted by registration. Each bond's rows are summed by their codes in
        // memory (a bond has a few dozen rows at most). A row whose event, post, organ, sector,
        // source or person (or the person's CPF) is not registered gives no line.
        const auto eventos = cadastro(c, QStringLiteral("select CODIGO, CD_TCE, ACUM_LIQUIDO from PROVENTOS"));
        const auto cargos = cadastro(c, QStringLiteral("select CODIGO, CD_TCE from CARGOS"));
        const auto orgaos = cadastro(c, QStringLiteral("select CODIGO, NUM_ORGAO from ORGAO"));
        const auto setores = cadastro(c, QStringLiteral("select CODIGO, NUM_SETOR from SETOR"));
        const auto fontes = cadastro(c, QStringLiteral("select CODIGO, COD_TCE, CODIGO from FONTE"));
        const bool porSetor = p.agrupamento.trimmed() == QLatin1String("1");
        const PostosDoMes& pm = postos();
        // The number of rows, counted with the month's posts.
        const qint64 linhas = pm.linhasFolha;
        // The rows: spooled in registration order with the month's posts, or, when some
        // registration paid in the month has no bond, the month's rows sorted by registration.
        std::function<bool(LinhaFolha&)> proxima;
        QryTemp q(c.tx);
        if (pm.linhas) {
            proxima = [&pm](LinhaFolha& l) { return pm.linhas->ler(l); };
        } else {
            abrir(c, q,
                  QStringLiteral("select fo.MATRICULA, fo.CD_CARGO, fo.CD_UNID_ORC, 1, ") + kColunasFolha
                      + QStringLiteral("from FOLHA fo where fo.ANO_REF = :ANO and fo.MES_REF = :MES and ") + kFiltroFolha
                      + QStringLiteral(" order by fo.MATRICULA || ''"),
                  competencia(p));
            proxima = [&q](LinhaFolha& l) {
                if (!q.next())
                    return false;
                l = linhaFolha(q.query());
                return true;
            };
        }
        // The CPF of a row's person, read when the person changes (once a bond, normally).
        db::Query cpfDaPessoa(c.tx, QStringLiteral("select CPF from FUNCIONARIO where MATRICULA = :P"));
        std::optional<qint64> pessoaAtual;
        db::Value valorCpf;
        const QString mesAno = p.mes + p.ano;
        textfile::Writer& w = abrirArquivo(saida, p, "folhapagamento.txt", kFolhaPagamento);
        // A line's codes, in the order the lines of a bond are written.
        struct Grupo
        {
            QString tipoFolha, tipoProv, evento, cargo, agrupamento, cpf;
            bool operator<(const Grupo& o) const
            {
                return std::tie(tipoFolha, tipoProv, evento, cargo, agrupamento, cpf)
                     < std::tie(o.tipoFolha, o.tipoProv, o.evento, o.cargo, o.agrupamento, o.cpf);
            }
        };
        std::map<Grupo, sys::Currency> somas;
        QString matricula;
        auto escrever = [&] {
            for (const auto& [g, valor] : somas)
                w.write(RegistroFolhaPagamento({p.unidade, g.cpf.trimmed().left(11), codigoCargo(g.cargo),
                                                matriculaSagres(matricula), mesAno, g.tipoProv.trimmed(), g.evento,
                                                g.tipoFolha.trimmed(), valor, g.agrupamento}));
            somas.clear();
        };
        LinhaFolha l;
        for (qint64 n = 1; proxima(l); ++n) {
            data::avancar(a, QStringLiteral("Status : Gerando Folhas de Pagamento - Registro "), n, linhas);
            if (pessoaAtual != l.pessoa) {
                pessoaAtual = l.pessoa;
                cpfDaPessoa.bind(QStringLiteral("P"), db::Value(l.pessoa));
                cpfDaPessoa.execute();
                valorCpf = cpfDaPessoa.next() ? cpfDaPessoa.value(0) : db::Value();
                cpfDaPessoa.close();
            }
            const bool temPessoa = !valorCpf.isNull();
            const QString cpf = temPessoa ? valorCpf.toString() : QString();
            const auto ev = eventos.constFind(l.evento);
            const auto cg = cargos.constFind(l.cargo);
            const auto og = orgaos.constFind(l.orgao);
            const auto st = setores.constFind(l.setor);
            const auto fn = fontes.constFind(l.fonte);
            if (!temPessoa || ev == eventos.cend() || cg == cargos.cend() || og == orgaos.cend()
                || st == setores.cend() || fn == fontes.cend() || ev->at(1).trimmed() != QLatin1String("S"))
                continue;
            // The grouping: organ and sector, or the source's court code (else organ and source number).
            QString agrupamento;
            if (porSetor)
                agrupamento = og->at(0).isNull() || st->at(0).isNull() ? QString() : og->at(0) + st->at(0);
            else if (!fn->at(0).isEmpty())
                agrupamento = fn->at(0);
            else if (!og->at(0).isNull())
                agrupamento = og->at(0) + fn->at(1).rightJustified(3, u'0', true);
            const QString m = chave(l.matricula);
            if (m != matricula) {
                escrever();
                matricula = m;
            }
            somas[Grupo{chave(l.tipoFolha), chave(l.tipoProv), chave(ev->at(0)), chave(cg->at(0)), chave(agrupamento),
                        chave(cpf)}] += l.valor;
        }
        escrever();
    };
}

Escrita gerarAgrupamentosFolha(const DbCtx& c, const Parametros& p, Chaves chaves)
{
    return [c, p, chaves](textfile::Output& saida, AndamentoExportacao& a) {
        const ChavesSagres& k = chaves();
        QryTemp q(c.tx);
        if (p.agrupamento.trimmed() == QLatin1String("1"))
            abrir(c, q,
                  QStringLiteral("select o.NUM_ORGAO || s.NUM_SETOR as CODIGO, substring(trim(o.NOME) from 1 for 39) || '-' || "
                                 "substring(trim(s.NOME) from 1 for 40) as NOME")
                      + kContagem + QStringLiteral("from ORGAO o, SETOR s where s.CD_ORGAO = o.CODIGO order by 1, 2"),
                  {});
        else
            abrir(c, q,
                  QStringLiteral("select case when ((f.COD_TCE is null) or (f.COD_TCE = '')) then o.NUM_ORGAO || "
                                 "lpad(f.CODIGO, 3, '0') else f.COD_TCE end as CODIGO, substring(trim(o.NOME) from 1 for 39) "
                                 "|| '-' || substring(trim(f.NOME) from 1 for 40) as NOME")
                      + kContagem
                      + QStringLiteral("from ORGAO o, SETOR s, FONTE f where s.CD_ORGAO = o.CODIGO and s.CD_FONTE = f.CODIGO "
                                       "group by o.NUM_ORGAO, f.CODIGO, o.NOME, f.NOME, f.COD_TCE order by 1, 2"),
                  {});
        textfile::Writer& w = abrirArquivo(saida, p, "CodigoAgrupamentoFolhaPagamento.txt", kAgrupamento);
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Gerando Agrupamentos - Registro "), n, total(q));
            const QString codigo = codigoAgrupamento(texto(q, "CODIGO"));
            if (!k.VerificaChaveAgrupamento(codigo))
                continue;
            w.write(RegistroAgrupamento({p.unidade, codigo, texto(q, "NOME")}));
        }
    };
}

} // namespace

// ------------------------------------------------------------------ settings and connection

Configuracao lerConfiguracao(const DbCtx& c)
{
    QryTemp q(c.tx);
    abrir(c, q, QStringLiteral("select UF, CAMINHO_SIM, COD_UG_SAGRES, TIPO_AGRUP_SAGRES_PB from PARAMS_SYSTEM"), {});
    Configuracao cfg;
    if (q.next()) {
        cfg.uf = aparado(q, "UF");
        cfg.caminho = aparado(q, "CAMINHO_SIM");
        cfg.unidade = aparado(q, "COD_UG_SAGRES");
        cfg.agrupamento = aparado(q, "TIPO_AGRUP_SAGRES_PB");
    }
    return cfg;
}

QStringList tabelasSagres()
{
    QStringList l;
    for (const Tabela& t : kTabelas)
        l << QString::fromLatin1(t.nome);
    return l;
}

bool ValidaDBParaiba(TdmSagres& dm, const Configuracao& cfg,
                     const std::function<db::ConnectParams(const QString&)>& parametros, data::MessageSink* mensagens)
{
    if (cfg.uf.trimmed().toUpper() != QLatin1String("PB"))
        return true;
    if (cfg.caminho.trimmed().isEmpty()) {
        aviso(mensagens, kBaseNaoInformada);
        return false;
    }
    if (!QFileInfo(cfg.caminho).isFile()) {
        aviso(mensagens, kBaseNaoExiste);
        return false;
    }
    try {
        dm.connectSagresPB(parametros(cfg.caminho));
        if (tabelasValidas(dm.IBTSagresPB))
            return true;
    } catch (const data::sagrespb::BaseSagresRecusada& e) {
        // A table read is a view, a column read is computed ...: named, nothing read.
        aviso(mensagens, e.message());
        return false;
    } catch (const std::exception&) {
        // Not a database, or one this login cannot open: the same message.
    }
    try {
        dm.disconnect();
    } catch (const std::exception&) {
    }
    aviso(mensagens, kErroConexao);
    return false;
}

std::optional<qint64> unidadeNumerica(const QString& unidade)
{
    const QString u = unidade.trimmed();
    if (u.isEmpty() || u.size() > 6)
        return std::nullopt;
    for (QChar ch : u)
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    return u.toLongLong();
}

QString mensagemUnidadeInvalida(const QString& unidade)
{
    return QStringLiteral("O campo \"Cód. Unid. Gestora\" da aba Sagres/TCE das configurações (COD_UG_SAGRES) deve "
                          "conter o código numérico da unidade gestora, de até 6 dígitos. Valor atual: \"%1\".")
        .arg(unidade);
}

// ------------------------------------------------------------------ competence

bool ValidaCompetencia(const DbCtx& c, const QString& comp)
{
    QryTemp q(c.tx);
    abrir(c, q, QStringLiteral("SELECT MAX(COMP) COMP FROM COMP_SIM "), {});
    const QString ultima = q.next() ? aparado(q, "COMP") : QString();
    if (ultima.isEmpty() || ultima == comp)
        return true;
    const QString inicio = QStringLiteral("O último SAGRES gerado foi da competência de ") + FuncaoGeral::Comp_Extenso(ultima);
    if (ultima > comp) {
        aviso(c.env.mensagens, inicio + QStringLiteral(",não é permitido gerar de uma competência anterior."));
        return false;
    }
    if (comp <= FuncaoGeral::CompInc(ultima, 1))
        return true;
    aviso(c.env.mensagens, inicio + QStringLiteral(",só é permitido gerar de uma competência igual ou exatamente posterior."));
    return false;
}

void SalvaCompetencia(db::Transaction& tx, const QString& comp)
{
    const SqlParams p{{QStringLiteral("COMP"), comp}};
    if (!db::scalar(tx, QStringLiteral("select count(*) from COMP_SIM where COMP = :COMP"), p).toInt())
        tx.execute(QStringLiteral("insert into COMP_SIM (CODIGO, COMP) values (null, :COMP)"), p);
}

// ------------------------------------------------------------------ the court's keys

std::shared_ptr<ChavesSagres> ChavesSagres::ler(db::Transaction& corte, qint64 unidade)
{
    auto k = std::make_shared<ChavesSagres>();
    auto ler = [&](const char* sql, const std::function<void(db::Query&)>& linha) {
        db::Query q(corte, QString::fromLatin1(sql));
        q.execute();
        while (q.next())
            linha(q);
    };
    auto daUnidade = [unidade](db::Query& q) { return q.value(0).toInt() == unidade; };
    ler("select CD_UGESTORA, CD_CARGO, TP_CARGO from CARGOS order by CD_UGESTORA", [&](db::Query& q) {
        const QString codigo = chave(q.value(1));
        if (!k->m_tipoCargo.contains(codigo))
            k->m_tipoCargo.insert(codigo, q.value(2).isNull() ? QString() : q.value(2).toString().trimmed());
        if (daUnidade(q))
            k->m_cargos.insert(codigo);
    });
    ler("select CD_UGESTORA, CD_VANTAGEMDESCONTO, TP_LANCAMENTO, DE_NOMENCLATURA from CODIGO_VANTAGENSDESCONTOS "
        "order by CD_UGESTORA",
        [&](db::Query& q) {
            const qint64 codigo = q.value(1).toInt();
            if (!k->m_eventos.contains(codigo))
                k->m_eventos.insert(codigo, Evento{int(q.value(2).toInt()), q.value(3).isNull() ? QString() : q.value(3).toString()});
            if (daUnidade(q))
                k->m_vantagens.insert(codigo);
        });
    ler("select CD_UGESTORA, CD_CPF from SERVIDORES", [&](db::Query& q) {
        if (daUnidade(q))
            k->m_servidores.insert(chave(q.value(1)));
    });
    ler("select CD_UGESTORA, CD_CPF, CD_CARGO, NU_MATRICULA from MATRICULA", [&](db::Query& q) {
        if (daUnidade(q))
            k->m_matriculas.insert(juntar({chave(q.value(1)), chave(q.value(2)), chave(q.value(3))}));
    });
    ler("select CD_UGESTORA, CD_AGRUPAMENTOFOLHA from CODIGOAGRUPAMENTOFOLHAPAGAMENTO", [&](db::Query& q) {
        if (daUnidade(q))
            k->m_agrupamentos.insert(chave(q.value(1)));
    });
    // In movement order: the last row of a person and registration is its latest.
    ler("select CD_UGESTORA, CD_CPF, NU_MATRICULA, CD_CARGO, DT_MOVIMENTO, DT_MESANOREFERENCIA from HISTORICOFUNCIONAL "
        "order by DT_MOVIMENTO, CD_UGESTORA, CD_CARGO",
        [&](db::Query& q) {
            const QString cpf = chave(q.value(1)), matricula = chave(q.value(2)), cargo = chave(q.value(3));
            k->m_ultimoCargo.insert(juntar({cpf, matricula}), cargo);
            if (daUnidade(q))
                k->m_historicos.insert(juntar({cpf, matricula, cargo, q.value(4).toDate().toString(Qt::ISODate),
                                               chave(q.value(5))}));
        });
    return k;
}

std::optional<QString> ChavesSagres::tipoCargo(const QString& codigo8) const
{
    const auto i = m_tipoCargo.constFind(chave(codigo8));
    return i == m_tipoCargo.cend() ? std::nullopt : std::optional<QString>(*i);
}

std::optional<ChavesSagres::Evento> ChavesSagres::evento(const QString& codigo6) const
{
    const std::optional<qint64> n = inteiro(codigo6);
    if (!n)
        return std::nullopt;
    const auto i = m_eventos.constFind(*n);
    return i == m_eventos.cend() ? std::nullopt : std::optional<Evento>(*i);
}

bool ChavesSagres::VerificaChaveCargo(const QString& codigo8) const { return !m_cargos.contains(chave(codigo8)); }

bool ChavesSagres::VerificaChaveVantagensDescontos(const QString& codigo6) const
{
    const std::optional<qint64> n = inteiro(codigo6);
    return !n || !m_vantagens.contains(*n);
}

bool ChavesSagres::VerificaChaveServidores(const QString& cpf) const { return !m_servidores.contains(chave(cpf)); }

bool ChavesSagres::VerificaChaveMatricula(const QString& cpf, const QString& cargo8, const QString& matricula15) const
{
    return !m_matriculas.contains(juntar({chave(cpf), chave(cargo8), chave(matricula15)}));
}

bool ChavesSagres::VerificaChaveAgrupamento(const QString& codigo10) const { return !m_agrupamentos.contains(chave(codigo10)); }

bool ChavesSagres::VerificaChaveHistoricoFuncional(const QString& cpf, const QString& cargo8, const QDate& movimento,
                                                   const QString& matricula15, const QString& referencia6) const
{
    return !m_historicos.contains(juntar({chave(cpf), chave(matricula15), chave(cargo8), movimento.toString(Qt::ISODate),
                                          chave(referencia6).rightJustified(6, u'0')}));
}

bool ChavesSagres::VerificaUltimoHistoricoFuncional(const QString& cpf, const QString& cargo8,
                                                    const QString& matricula15) const
{
    const auto i = m_ultimoCargo.constFind(juntar({chave(cpf), chave(matricula15)}));
    return i == m_ultimoCargo.cend() || *i != chave(cargo8);
}

qsizetype ChavesSagres::tamanho() const
{
    return m_tipoCargo.size() + m_eventos.size() + m_cargos.size() + m_servidores.size() + m_matriculas.size()
         + m_agrupamentos.size() + m_historicos.size() + m_vantagens.size() + m_ultimoCargo.size();
}

// ------------------------------------------------------------------ the run

QDate Parametros::primeiroDia() const { return QDate(ano.toInt(), mes.toInt(), 1); }
QDate Parametros::ultimoDia() const { return primeiroDia().addMonths(1).addDays(-1); }
QDate Parametros::nascimentoMaximo() const { return (hoje.isValid() ? hoje : QDate::currentDate()).addYears(-10); }
QString Parametros::prefixo() const { return pasta + QLatin1Char('/') + unidade + mes + ano; }

QString pastaImportar(const QString& caminhoBase)
{
    return QDir(QFileInfo(caminhoBase).absolutePath()).filePath(QStringLiteral("Importar"));
}

data::ExportacaoTribunal exportacao(const DbCtx& c, db::Transaction& corte, const Parametros& p,
                                    std::function<void(const data::ErrosExportacao&)> mostrarErros)
{
    // The court's keys, read by the first step that needs them and kept for the run.
    auto guardadas = std::make_shared<std::shared_ptr<ChavesSagres>>();
    db::Transaction* tc = &corte;
    const std::optional<qint64> unidade = unidadeNumerica(p.unidade);
    Chaves chaves = [guardadas, tc, unidade]() -> const ChavesSagres& {
        if (!*guardadas)
            *guardadas = ChavesSagres::ler(*tc, unidade.value_or(-1));
        return **guardadas;
    };

    const Postos postos = postosDoMes(c, p);

    data::ExportacaoTribunal e;
    const QString comp = p.ano + p.mes;
    e.portao = [c, comp] { return ValidaCompetencia(c, comp); };
    e.preparar = [p, unidade, tc] {
        if (!unidade)
            throw textfile::Error(mensagemUnidadeInvalida(p.unidade));
        // The court's file looked at again in the run's own transaction, before anything of
        // it is read and before the folder is made.
        try {
            data::sagrespb::verificarLeituraSagresPB(*tc);
        } catch (const data::sagrespb::BaseSagresRecusada& recusa) {
            throw textfile::Error(recusa.message());
        } catch (const db::Error&) {
            throw textfile::Error(kErroConexao);
        }
    };
    e.pasta = p.pasta;
    e.verificacoes = {validaCargos(c, chaves), validaUO(c), validaProventos(c, p, chaves), validaVinculos(c),
                      validaVinculosFuncionario(c, p, postos)};
    e.mostrarErros = std::move(mostrarErros);
    e.escritores = {
        {QStringLiteral("cargos.txt"), gerarCargos(c, p, chaves)},
        {QStringLiteral("Codigo_VantagensDescontos.txt"), gerarProventos(c, p, chaves)},
        {QStringLiteral("Servidores.txt"), gerarServidores(c, p, chaves, postos)},
        {QStringLiteral("matricula.txt"), gerarMatricula(c, p, chaves, postos)},
        {QStringLiteral("historicofuncional.txt"), gerarHistoricoFuncional(c, p, chaves, postos)},
        {QStringLiteral("folhapagamento.txt"), gerarFolhaPagamento(c, p, postos)},
        {QStringLiteral("CodigoAgrupamentoFolhaPagamento.txt"), gerarAgrupamentosFolha(c, p, chaves)},
        // The competence is recorded with the files, in the run's one commit.
        {QStringLiteral("COMP_SIM"), [c, comp](textfile::Output&, AndamentoExportacao&) { SalvaCompetencia(c.tx, comp); }},
    };
    e.sucesso = kSucesso;
    return e;
}

} // namespace courts::sagrespb
