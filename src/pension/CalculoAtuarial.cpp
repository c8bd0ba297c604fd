#include "pension/CalculoAtuarial.h"
#include "pension/Consultas.h"

#include "data/reports/UMalaDireta.h"
#include "platform/office/Workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>

namespace pension::atuarial {

namespace {
namespace atuarial_impl {

enum class Tipo { Texto, Inteiro, Data, Moeda };

struct Campo
{
    const char* nome;
    const char* rotulo; // display label (nullptr: the field's name)
    Tipo tipo;
    int largura;        // text fields: at most this many characters
    QString titulo() const { return QString::fromUtf8(rotulo ? rotulo : nome); }
};

const std::vector<Campo> kAtivos = {
    {"MATRICULA", "Matrícula", Tipo::Texto, 20},
    {"NOME", "Nome", Tipo::Texto, 60},
    {"CPF", nullptr, Tipo::Texto, 11},
    {"NASCIMENTO", "Dt. Nascimento", Tipo::Data, 0},
    {"ESCOLARIDADE", "Escolaridade", Tipo::Texto, 20},
    {"SEXO", "Sexo", Tipo::Texto, 20},
    {"PAI", "Nome Pai", Tipo::Texto, 60},
    {"MAE", "Nome da Mãe", Tipo::Texto, 60},
    {"ESTADO_CIVIL", "Estado Civil", Tipo::Texto, 20},
    {"NOME_CONJUGE", "Nome Cônjuge", Tipo::Texto, 60},
    {"NASC_CONJUGE", "Dt. Nascimento Cônjuge", Tipo::Data, 0},
    {"TM_SERVICOS_ANTERIORES", "Tm de Serviços Anterior", Tipo::Texto, 60},
    {"DT_ADMISSAO", "Dt. Admissão", Tipo::Data, 0},
    {"DT_CARGO", "Dt. Cargo", Tipo::Data, 0},
    {"TP_VINCULO", "Tp. Vínculo", Tipo::Texto, 20},
    {"LOTACAO", "Lotação", Tipo::Texto, 60},
    {"CARREIRA", "Carreira", Tipo::Texto, 20},
    {"CARGO", "Cargo", Tipo::Inteiro, 0},
    {"NIVEL", nullptr, Tipo::Texto, 20},
    {"SALARIO_BASE", "Vl Base", Tipo::Moeda, 0},
    {"GRATIFICACAO", "Gratificação", Tipo::Moeda, 0},
    {"NCARGO", nullptr, Tipo::Texto, 20},
};

const std::vector<Campo> kInativos = {
    {"MATRICULA", nullptr, Tipo::Texto, 7},
    {"NOME", nullptr, Tipo::Texto, 60},
    {"CPF", nullptr, Tipo::Texto, 20},
    {"NASCIMENTO", nullptr, Tipo::Data, 0},
    {"ESCOLARIDADE", nullptr, Tipo::Texto, 20},
    {"SEXO", "Sexo", Tipo::Texto, 1},
    {"TP_PARENTESCO", nullptr, Tipo::Texto, 20},
    {"ESTADO_CIVIL", nullptr, Tipo::Texto, 20},
    {"NOME_CONJUGE", nullptr, Tipo::Texto, 60},
    {"NASC_CONJUGE", nullptr, Tipo::Data, 0},
    {"TP_BENEFICIO", "Tipo de Benefício", Tipo::Texto, 20},
    {"DT_CONCESSAO", "DATA DE CONCESSÃO", Tipo::Data, 0},
    {"DT_TERMINO", "DATA DE TÉRMINO", Tipo::Data, 0},
    {"SALARIO_BASE", nullptr, Tipo::Moeda, 0},
};

const std::vector<Campo> kDependentes = {
    {"MATRICULA", "Matrícula", Tipo::Texto, 20},
    {"STATUS_SERV", "Status do Servidor", Tipo::Texto, 20},
    {"NOME_DEP", "Nome do Dependente", Tipo::Texto, 60},
    {"CPF_DEP", "Cpf do Dependente", Tipo::Texto, 20},
    {"ST_VALIDO", "St. Válido", Tipo::Texto, 20},
    {"TP_PARENTESCO", "Tp de Parentesco", Tipo::Texto, 20},
    {"DT_NASCIMENTO", "Dt. Nascimento", Tipo::Data, 0},
    {"ESCOLARIDADE", "Escolaridade", Tipo::Texto, 20},
    {"SEXO", "Sexo", Tipo::Texto, 1},
    {"IDADE", nullptr, Tipo::Inteiro, 0},
};

const std::vector<Campo> kCodigoTexto = {
    {"CODIGO", "Código", Tipo::Texto, 20},
    {"DESCRICAO", "Descrição", Tipo::Texto, 60},
};

const std::vector<Campo> kCodigoNome = {
    {"CODIGO", "Código", Tipo::Inteiro, 0},
    {"NOME", "Nome", Tipo::Texto, 70},
};

const std::vector<Campo>& campos(Tabela t)
{
    switch (t) {
    case Tabela::Ativos:
        return kAtivos;
    case Tabela::Inativos:
        return kInativos;
    case Tabela::Dependentes:
        return kDependentes;
    case Tabela::Escolaridade:
    case Tabela::EstadoCivil:
        return kCodigoTexto;
    default:
        return kCodigoNome;
    }
}

const char* const kEscolaridade[][2] = {
    {"01", "ANALFABETO"},
    {"02", "ENSINO INFANTIL INCOMPLETO"},
    {"03", "ENSINO FUNDAMENTAL INCOMPLETO ATÉ 4º SÉRIE"},
    {"04", "ENSINO FUNDAMENTAL INCOMPLETO ATÉ 8º SÉRIE"},
    {"05", "ENSINO FUNDAMENTAL"},
    {"06", "ENSINO MÉDIO INCOMPLETO"},
    {"07", "ENSINO MÉDIO"},
    {"08", "SUPERIOR INCOMPLETO"},
    {"09", "SUPERIOR COMPLETO"},
    {"10", "MESTRADO COMPLETO"},
    {"11", "DOUTORADO COMPLETO"},
};

const char* const kEstadoCivil[][2] = {
    {"S", "SOLTEIRO"}, {"C", "CASADO"},  {"V", "VIÚVO"},
    {"J", "SEPARADO JUDICIALMENTE"}, {"D", "DIVORCIADO(A)"}, {"E", "UNIÃO ESTÁVEL"},
};

// A value as the table's field holds it: texts cut to the field's width.
report::Value valorCampo(const Campo& c, const db::Value& v)
{
    if (v.isNull())
        return {};
    switch (c.tipo) {
    case Tipo::Texto:
        return v.toString().left(c.largura);
    case Tipo::Inteiro:
        return v.toInt();
    case Tipo::Data:
        return v.toDate();
    case Tipo::Moeda:
        return v.toCurrency();
    }
    return {};
}

// " AND <coluna> IN (:P1, ...)" over the codes, with its values.
data::CondicaoFiltro emLista(const QString& coluna, const QList<std::int64_t>& codigos, const QString& prefixo)
{
    data::CondicaoFiltro c;
    QStringList marcas;
    for (int i = 0; i < codigos.size(); ++i) {
        const QString nome = prefixo + QString::number(i + 1);
        marcas << u':' + nome;
        c.params.push_back({nome, db::Value(codigos[i])});
    }
    c.sql = QStringLiteral(" AND ") + coluna + QStringLiteral(" IN (") + marcas.join(u',') + u')';
    return c;
}

// A bond's figures of the competence: its amounts over all its pay rows, and whether
// one of its rows passes the filter with the checked bond types (actives and
// dependants) or without them (retired and pensioners).
struct FigurasVinculo
{
    sys::Currency salarioBase; // credits of the 'SB' rows
    sys::Currency gratificacao; // credits of the other rows of own-scheme events ('P' rows)
    sys::Currency beneficio;    // credits of the 'P' rows with an event
    bool comTipos = false;
    bool semTipos = false;
};

// The population: the bonds with pay rows in the competence, by registration.
using Populacao = QHash<QString, FigurasVinculo>;

// One pass over the competence's pay rows, whatever the number of bonds: the rows
// are summed here, each with its event looked up in the events read before.
Populacao lerPopulacao(db::Transaction& tx, const data::FiltroBaseEscolhas& e)
{
    QHash<std::int64_t, bool> eventos; // code -> AC_PMSS 'S'
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, AC_PMSS FROM PROVENTOS"));
        q.execute();
        while (q.next())
            eventos.insert(q.value(0).toInt(), q.value(1).toString().trimmed() == u"S");
    }
    data::FiltroBaseEscolhas x = e;
    x.filtrarVinculos = true;
    const data::CondicaoFiltro comTipos = data::filtroBase(x, data::FiltroSobre::Folha, true);
    x.filtrarVinculos = false;
    const data::CondicaoFiltro semTipos = data::filtroBase(x, data::FiltroSobre::Folha, true);
    db::Query q(tx, QStringLiteral("SELECT F.MATRICULA, F.CPROV, F.TIPOPROV, F.CD_PROVENTO, F.VL_TOTAL_PRO, IIF(1 = 1")
                        + comTipos.sql + QStringLiteral(", 1, 0), IIF(1 = 1") + semTipos.sql
                        + QStringLiteral(", 1, 0) FROM FOLHA F WHERE F.ANO_REF = :AT_ANO AND F.MES_REF = :AT_MES "
                                         "AND F.TIPOFOLHA = :AT_TIPO"));
    vincular(q, comTipos.params);
    vincular(q, semTipos.params);
    q.bind(QStringLiteral("AT_ANO"), db::Value(e.ano));
    q.bind(QStringLiteral("AT_MES"), db::Value(e.mes));
    q.bind(QStringLiteral("AT_TIPO"), db::Value(e.tipoFolha));
    q.execute();
    Populacao r;
    while (q.next()) {
        FigurasVinculo& v = r[q.value(0).toString().trimmed()];
        v.comTipos = v.comTipos || q.value(5).toInt() == 1;
        v.semTipos = v.semTipos || q.value(6).toInt() == 1;
        const db::Value credito = q.value(4);
        if (credito.isNull())
            continue;
        const sys::Currency valor = credito.toCurrency();
        // A null category or kind meets no condition, as in a statement.
        const db::Value cprov = q.value(1);
        const db::Value tipoProv = q.value(2);
        const auto evento = eventos.constFind(q.value(3).toInt());
        const bool sb = !cprov.isNull() && cprov.toString().trimmed() == u"SB";
        const bool provento = !tipoProv.isNull() && tipoProv.toString().trimmed() == u"P";
        if (sb)
            v.salarioBase += valor;
        if (evento != eventos.cend() && provento) {
            v.beneficio += valor;
            if (*evento && !cprov.isNull() && !sb)
                v.gratificacao += valor;
        }
    }
    return r;
}

const QString kPessoa = QStringLiteral(
    " FROM FUNCIONARIO FUNC JOIN VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = FUNC.MATRICULA "
    "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO ");

// The same persons in name order: the persons lead and their bonds follow (outer joins
// whose missing rows the condition drops), so the name index gives the order and no
// sort of the wide rows is needed. `junta` adds joins; `onde` the further conditions.
QString pessoasPorNome(const QString& junta, const QString& onde)
{
    return QStringLiteral(" FROM FUNCIONARIO FUNC LEFT JOIN VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = FUNC.MATRICULA "
                          "LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO ")
           + junta + QStringLiteral(" WHERE V.CODIGO IS NOT NULL") + onde + QStringLiteral(" ORDER BY FUNC.NOME");
}

struct Validado
{
    QList<std::int64_t> aposentados;
    QList<std::int64_t> pensionistas;
};

Validado validar(const Opcoes& o)
{
    Validado v;
    v.aposentados = lerCodigos(o.aposentados, QStringLiteral("Aposentados"));
    v.pensionistas = lerCodigos(o.pensionistas, QStringLiteral("Pensionistas"));
    // The bond types and the filter codes: the same checks the statements make.
    const QString erro = data::validarEscolhas(o.escolhas);
    if (!erro.isEmpty())
        throw data::FiltroBaseErro(erro);
    return v;
}

// One pass: a statement, how its rows become the table's values, its progress text.
struct Passo
{
    QString sql;
    FuncaoGeral::SqlParams params;
    std::function<void(const db::Query&, std::vector<report::Value>&)> linha;
    QString texto;
    // Whether a row of the statement belongs to the population (none: every row).
    std::function<bool(const db::Query&)> aceita;
    // The rows expected, for the progress text (0: unknown).
    int total = 0;
    // The column of the person's name when the statement is ordered by name alone: the rows
    // of one name are then handed out by registration (column 0).
    int colunaNome = -1;
};

// The population's figures of a statement's row (its registration in column 0).
const FigurasVinculo* figurasDe(const Populacao& pop, const db::Query& q)
{
    const auto it = pop.constFind(q.value(0).toString().trimmed());
    return it == pop.cend() ? nullptr : &*it;
}

// The persons' statements read no pay row: a bond is in a table when the population
// has it (`comTipos` or not), its amounts come from the population.
// The rows each table of persons will have, for the progress texts: one statement over
// the persons' bonds, each counted against the population as the table's pass accepts it.
struct Contagens
{
    int ativos = 0;
    int aposentados = 0;
    int pensionistas = 0;
    int dependentes = 0;
};

Contagens contar(db::Transaction& tx, const Validado& v, const Populacao& pop)
{
    Contagens c;
    db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA, VF.APOSENTADO, VF.VINCULO, V.REG_PREV, (SELECT COUNT(*) FROM "
                                   "DEPENDENTES D WHERE D.COD_FUNCIO = FUNC.MATRICULA)")
                        + kPessoa);
    q.execute();
    const QSet<std::int64_t> ap(v.aposentados.begin(), v.aposentados.end());
    const QSet<std::int64_t> pe(v.pensionistas.begin(), v.pensionistas.end());
    while (q.next()) {
        const FigurasVinculo* f = figurasDe(pop, q);
        if (!f)
            continue;
        if (f->comTipos) {
            if (!q.value(1).isNull() && chaveTexto(q.value(1)) == u"N")
                ++c.ativos;
            c.dependentes += int(q.value(4).toInt());
        }
        if (f->semTipos) {
            const std::int64_t tipo = q.value(2).toInt();
            const QString regime = chaveTexto(q.value(3));
            if (ap.contains(tipo))
                ++c.aposentados;
            if (pe.contains(tipo) && (regime == u"2" || regime == u"3"))
                ++c.pensionistas;
        }
    }
    return c;
}

std::vector<Passo> passos(Tabela t, const Validado& v, const Populacao& populacao, const Contagens& n)
{
    std::vector<Passo> r;
    const Populacao* pop = &populacao;
    auto naPopulacao = [pop](bool comTipos) {
        return [pop, comTipos](const db::Query& q) {
            const FigurasVinculo* f = figurasDe(*pop, q);
            return f && (comTipos ? f->comTipos : f->semTipos);
        };
    };
    switch (t) {
    case Tabela::Ativos: {
        Passo p;
        const QString cargo = QStringLiteral("LEFT JOIN CARGOS C ON C.CODIGO = VF.CARGO");
        const QString ativo = QStringLiteral(" AND VF.APOSENTADO = 'N'");
        p.sql = QStringLiteral(
                    "SELECT VF.MATRICULA, FUNC.NOME, FUNC.CPF, FUNC.DATANASC, FUNC.GRAU_INSTRUCAO, FUNC.SEXO, FUNC.PAI, "
                    "FUNC.MAE, FUNC.ESTADO_CIVIL, FUNC.NOMECONJUGE, FUNC.DATA_NASCCONJUGE, VF.DAT_ADMISS, VF.VINCULO, "
                    "VF.ORGAO, VF.CARGO, C.NOME AS NCARGO")
                + pessoasPorNome(cargo, ativo);
        p.colunaNome = 1;
        p.total = n.ativos;
        p.aceita = naPopulacao(true);
        p.texto = QStringLiteral("Gerando Informações dos Ativos: Registro ");
        p.linha = [pop](const db::Query& q, std::vector<report::Value>& l) {
            const auto& c = kAtivos;
            l.assign(c.size(), report::Value());
            const int origem[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, 11, -1, 12, 13, -1, 14, -1, -1, -1, 15};
            for (std::size_t i = 0; i < c.size(); ++i)
                if (origem[i] >= 0)
                    l[i] = valorCampo(c[i], q.value(origem[i]));
            const FigurasVinculo* f = figurasDe(*pop, q);
            l[19] = f->salarioBase;
            l[20] = f->gratificacao;
        };
        r.push_back(std::move(p));
        break;
    }
    case Tabela::Inativos: {
        auto passo = [&](const QList<std::int64_t>& tipos, bool pensao) {
            Passo p;
            const data::CondicaoFiltro lista
                = emLista(QStringLiteral("VF.VINCULO"), tipos, pensao ? QStringLiteral("AT_PE") : QStringLiteral("AT_AP"));
            const QString onde = (pensao ? QStringLiteral(" AND V.REG_PREV IN ('2','3')") : QString()) + lista.sql;
            p.sql = QStringLiteral(
                        "SELECT VF.MATRICULA, FUNC.NOME, FUNC.CPF, FUNC.DATANASC, FUNC.GRAU_INSTRUCAO, FUNC.SEXO, "
                        "FUNC.ESTADO_CIVIL, FUNC.NOMECONJUGE, FUNC.DATA_NASCCONJUGE, VF.DAT_ADMISS")
                    + pessoasPorNome(QString(), onde);
            p.colunaNome = 1;
            p.total = pensao ? n.pensionistas : n.aposentados;
            p.params = lista.params;
            p.aceita = naPopulacao(false);
            p.texto = pensao ? QStringLiteral("Gerando Informações dos Pensionistas: Registro ")
                             : QStringLiteral("Gerando Informações dos Inativos: Registro ");
            const QString beneficio = pensao ? QStringLiteral("PENSIONISTA") : QStringLiteral("INATIVO");
            p.linha = [beneficio, pop](const db::Query& q, std::vector<report::Value>& l) {
                const auto& c = kInativos;
                l.assign(c.size(), report::Value());
                const int origem[] = {0, 1, 2, 3, 4, 5, -1, 6, 7, 8, -2, 9, -1, -1};
                for (std::size_t i = 0; i < c.size(); ++i)
                    if (origem[i] >= 0)
                        l[i] = valorCampo(c[i], q.value(origem[i]));
                l[10] = beneficio;
                l[13] = figurasDe(*pop, q)->beneficio;
            };
            return p;
        };
        // An empty list selects nobody for its pass.
        if (!v.aposentados.isEmpty())
            r.push_back(passo(v.aposentados, false));
        if (!v.pensionistas.isEmpty())
            r.push_back(passo(v.pensionistas, true));
        break;
    }
    case Tabela::Dependentes: {
        Passo p;
        p.sql = QStringLiteral("SELECT VF.MATRICULA, VF.VINCULO, D.NOME, D.CPF, D.PARENTE, D.DAT_NASC, D.SEXO, FUNC.NOME")
                + pessoasPorNome(QStringLiteral("LEFT JOIN DEPENDENTES D ON D.COD_FUNCIO = FUNC.MATRICULA"),
                                 QStringLiteral(" AND D.CODIGO IS NOT NULL"));
        p.colunaNome = 7;
        p.total = n.dependentes;
        p.aceita = naPopulacao(true);
        p.texto = QStringLiteral("Gerando Informações dos Dependentes: Registro ");
        const QSet<std::int64_t> ap(v.aposentados.begin(), v.aposentados.end());
        const QSet<std::int64_t> pe(v.pensionistas.begin(), v.pensionistas.end());
        p.linha = [ap, pe](const db::Query& q, std::vector<report::Value>& l) {
            const auto& c = kDependentes;
            l.assign(c.size(), report::Value());
            l[0] = valorCampo(c[0], q.value(0));
            const std::int64_t tipo = q.value(1).toInt();
            l[1] = ap.contains(tipo) ? QStringLiteral("1") : pe.contains(tipo) ? QStringLiteral("2") : QStringLiteral("0");
            l[2] = valorCampo(c[2], q.value(2));
            l[3] = valorCampo(c[3], q.value(3));
            l[5] = valorCampo(c[5], q.value(4));
            l[6] = valorCampo(c[6], q.value(5));
            l[8] = valorCampo(c[8], q.value(6));
        };
        r.push_back(std::move(p));
        break;
    }
    case Tabela::Cargos:
    case Tabela::Vinculos:
    case Tabela::Orgaos: {
        Passo p;
        const QString tabela = t == Tabela::Cargos ? QStringLiteral("CARGOS")
                               : t == Tabela::Vinculos ? QStringLiteral("VINCULOS")
                                                       : QStringLiteral("ORGAO");
        p.sql = QStringLiteral("SELECT CODIGO, NOME FROM ") + tabela + QStringLiteral(" ORDER BY CODIGO");
        p.linha = [](const db::Query& q, std::vector<report::Value>& l) {
            l = {valorCampo(kCodigoNome[0], q.value(0)), valorCampo(kCodigoNome[1], q.value(1))};
        };
        r.push_back(std::move(p));
        break;
    }
    default:
        break;
    }
    return r;
}

// The rows of a table, read pass after pass through one query at a time.
class Leitor
{
public:
    Leitor(db::Transaction& tx, Tabela t, const Opcoes& o, const Validado& v, const Populacao& populacao,
           const Contagens& contagens)
        : m_tx(tx), m_tabela(t), m_opcoes(o)
    {
        m_passos = passos(t, v, populacao, contagens);
    }

    bool proxima(std::vector<report::Value>& linha)
    {
        if (m_tabela == Tabela::Escolaridade || m_tabela == Tabela::EstadoCivil) {
            const auto* tabela = m_tabela == Tabela::Escolaridade ? kEscolaridade : kEstadoCivil;
            const int n = m_tabela == Tabela::Escolaridade ? int(std::size(kEscolaridade)) : int(std::size(kEstadoCivil));
            if (m_fixa >= n)
                return false;
            linha = {QString::fromUtf8(tabela[m_fixa][0]), QString::fromUtf8(tabela[m_fixa][1])};
            ++m_fixa;
            return true;
        }
        for (;;) {
            if (!m_query) {
                if (m_passo >= m_passos.size())
                    return false;
                m_query = std::make_unique<db::Query>(m_tx, m_passos[m_passo].sql);
                vincular(*m_query, m_passos[m_passo].params);
                m_query->execute();
                m_lidas = 0;
            }
            const Passo& p = m_passos[m_passo];
            if (p.colunaNome >= 0 ? daVez(p, linha) : lida(p, linha)) {
                ++m_lidas;
                if (m_opcoes.progresso && !p.texto.isEmpty())
                    m_opcoes.progresso(p.texto + QString::number(m_lidas) + QStringLiteral(" de ")
                                           + QString::number(p.total),
                                       m_lidas, p.total);
                return true;
            }
            m_query.reset();
            ++m_passo;
        }
    }

private:
    // A row of the statement that belongs to the population, with what orders it.
    struct Pendente
    {
        QString nome;
        QString matricula;
        std::vector<report::Value> valores;
    };

    // The next row of the population as the statement gives it.
    bool lida(const Passo& p, std::vector<report::Value>& linha)
    {
        while (m_query->next()) {
            if (p.aceita && !p.aceita(*m_query))
                continue;
            p.linha(*m_query, linha);
            return true;
        }
        return false;
    }

    // The next row in name and registration order: the rows of one name are gathered
    // (a handful) and handed out by registration.
    bool daVez(const Passo& p, std::vector<report::Value>& linha)
    {
        if (m_grupoPos >= m_grupo.size()) {
            m_grupo.clear();
            m_grupoPos = 0;
            if (m_proxima) {
                m_grupo.push_back(std::move(*m_proxima));
                m_proxima.reset();
            }
            while (m_query->next()) {
                if (p.aceita && !p.aceita(*m_query))
                    continue;
                Pendente r{chaveTexto(m_query->value(p.colunaNome)), chaveTexto(m_query->value(0)), {}};
                p.linha(*m_query, r.valores);
                if (!m_grupo.empty() && r.nome != m_grupo.front().nome) {
                    m_proxima = std::move(r);
                    break;
                }
                m_grupo.push_back(std::move(r));
            }
            if (m_grupo.empty())
                return false;
            std::stable_sort(m_grupo.begin(), m_grupo.end(),
                             [](const Pendente& a, const Pendente& b) { return a.matricula < b.matricula; });
        }
        linha = std::move(m_grupo[m_grupoPos++].valores);
        return true;
    }

    db::Transaction& m_tx;
    Tabela m_tabela;
    const Opcoes& m_opcoes;
    std::vector<Passo> m_passos;
    std::size_t m_passo = 0;
    std::unique_ptr<db::Query> m_query;
    std::vector<Pendente> m_grupo;
    std::size_t m_grupoPos = 0;
    std::optional<Pendente> m_proxima;
    int m_lidas = 0;
    int m_fixa = 0;
};

UMalaDireta::LinhasCSV linhas(Leitor& leitor, Tabela t)
{
    UMalaDireta::LinhasCSV l;
    for (const Campo& c : campos(t)) {
        UMalaDireta::ColunaCSV col;
        col.nome = c.titulo();
        col.tipo = c.tipo == Tipo::Moeda  ? UMalaDireta::TipoColunaCSV::Valor
                   : c.tipo == Tipo::Data ? UMalaDireta::TipoColunaCSV::Data
                                          : UMalaDireta::TipoColunaCSV::Texto;
        l.colunas.push_back(col);
    }
    l.proxima = [&leitor](std::vector<report::Value>& linha) { return leitor.proxima(linha); };
    return l;
}

QString planilhaTexto(Tabela t)
{
    switch (t) {
    case Tabela::Ativos:
        return QStringLiteral("Salvando Informações dos Ativos no Arquivo: Registro ");
    case Tabela::Inativos:
        return QStringLiteral("Salvando Informações dos Inativos no Arquivo: Registro ");
    case Tabela::Dependentes:
        return QStringLiteral("Salvando Informações dos Dependentes no Arquivo: Registro ");
    case Tabela::Cargos:
        return QStringLiteral("Salvando Informações dos Cargos no Arquivo: Registro ");
    case Tabela::Vinculos:
        return QStringLiteral("Salvando Informações dos Vínculos no Arquivo: Registro ");
    case Tabela::Escolaridade:
        return QStringLiteral("Salvando Informações das Escolaridades no Arquivo: Registro ");
    case Tabela::EstadoCivil:
        return QStringLiteral("Salvando Informações dos Estados Civis no Arquivo: Registro ");
    case Tabela::Orgaos:
        return QStringLiteral("Salvando informações dos Órgãos no Arquivo: Registro ");
    }
    return {};
}

} // namespace atuarial_impl
} // namespace

using namespace atuarial_impl;

QString nomeArquivo(Tabela t)
{
    static const char* const nomes[] = {"Ativos.csv", "Inativos.csv", "Dependentes.csv", "Cargos.csv",
                                        "Vinculos.csv", "Escolaridade.csv", "EstadoCivil.csv", "Orgao.csv"};
    return QString::fromLatin1(nomes[int(t)]);
}

QList<std::int64_t> lerCodigos(const QString& texto, const QString& rotulo)
{
    QList<std::int64_t> r;
    if (texto.trimmed().isEmpty())
        return r;
    for (const QString& parte : texto.split(u',')) {
        const QString codigo = parte.trimmed();
        bool ok = false;
        const qlonglong n = codigo.toLongLong(&ok);
        if (!ok || codigo.isEmpty() || n < 0)
            throw data::FiltroBaseErro(
                QStringLiteral("Código dos Vínculos dos %1 inválido: \"%2\". Informe os códigos separados por vírgulas.")
                    .arg(rotulo, codigo));
        r << n;
    }
    return r;
}

QString pastaArquivos(const QString& caminho, const QString& raiz)
{
    const QString c = caminho.trimmed();
    if (c.isEmpty())
        return raiz;
    if (QFileInfo(c).isDir())
        return c;
    const QString pasta = QFileInfo(c).path();
    if (pasta.isEmpty() || pasta == u".")
        return raiz;
    return QDir::isAbsolutePath(pasta) ? pasta : QDir(raiz).filePath(pasta);
}

Resultado gerar(db::Transaction& tx, const Opcoes& o, data::MessageSink& sink)
{
    const Validado v = validar(o);
    Resultado r;
    UMalaDireta::OpcoesCSV csv;
    csv.formatoData.clear();
    csv.formatoMoeda = QStringLiteral("R$ ###,###,##0.00");
    csv.vlrExtenso = true;
    csv.caixaExtenso = true;
    csv.titulo = true;
    csv.mensagem = true;
    csv.maiusculasAscii = true;
    csv.protegerFormulas = false; // the actuary's layout, cell for cell
    // The population's pay rows are read once for the three tables of persons.
    const Populacao populacao = lerPopulacao(tx, o.escolhas);
    const Contagens contagens = o.progresso ? contar(tx, v, populacao) : Contagens();
    for (int i = 0; i < kTabelas; ++i) {
        const Tabela t = Tabela(i);
        const QString caminho = QDir(o.pasta).filePath(nomeArquivo(t));
        Leitor leitor(tx, t, o, v, populacao, contagens);
        UMalaDireta::LinhasCSV l = linhas(leitor, t);
        try {
            UMalaDireta::GeraCSV(caminho, csv, l, sink);
            r.gravados << caminho;
        } catch (const UMalaDireta::ErroCSV&) {
            r.falhas << nomeArquivo(t);
        }
    }
    return r;
}

bool exportarPlanilha(db::Transaction& tx, Tabela t, const Opcoes& o, const QString& caminho, QString* erro)
{
    const Validado v = validar(o);
    Opcoes semProgresso = o;
    semProgresso.progresso = nullptr;
    const bool pessoas = t == Tabela::Ativos || t == Tabela::Inativos || t == Tabela::Dependentes;
    const Populacao populacao = pessoas ? lerPopulacao(tx, o.escolhas) : Populacao();
    Leitor leitor(tx, t, semProgresso, v, populacao, Contagens());
    // The count comes first in the progress text: the rows are read, then written.
    std::vector<std::vector<report::Value>> linhasLidas;
    std::vector<report::Value> linha;
    while (leitor.proxima(linha))
        linhasLidas.push_back(linha);

    const auto& cs = campos(t);
    office::Workbook wb(caminho);
    const int s = wb.addSheet(nomeArquivo(t).chopped(4));
    for (std::size_t c = 0; c < cs.size(); ++c)
        wb.setText(s, 0, int(c), cs[c].titulo());
    const int total = int(linhasLidas.size());
    for (int r = 0; r < total; ++r) {
        const auto& valores = linhasLidas[std::size_t(r)];
        for (std::size_t c = 0; c < cs.size(); ++c) {
            const report::Value& x = valores[c];
            if (report::isNull(x))
                continue;
            if (const auto* d = std::get_if<QDate>(&x)) {
                if (d->isValid() && *d > QDate(1899, 12, 30))
                    wb.setDate(s, r + 1, int(c), *d);
            } else if (const auto* m = std::get_if<sys::Currency>(&x)) {
                wb.setDecimal(s, r + 1, int(c), *m, QStringLiteral("#,##0.00"));
            } else if (const auto* n = std::get_if<std::int64_t>(&x)) {
                wb.setInteger(s, r + 1, int(c), *n);
            } else if (const auto* texto = std::get_if<QString>(&x)) {
                wb.setText(s, r + 1, int(c), *texto);
            }
        }
        if (o.progresso)
            o.progresso(planilhaTexto(t) + QString::number(r + 1) + QStringLiteral(" de ") + QString::number(total),
                        r + 1, total);
    }
    return wb.commit(erro);
}

} // namespace pension::atuarial
