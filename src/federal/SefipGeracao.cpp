#include "federal/SefipGeracao.h"

#include "calculation/ImpostosLoads.h"
#include "calculation/TabelasImpostos.h"
#include "data/DecimoTerceiro.h"
#include "data/FuncaoGeral.h"
#include "data/NomePessoaArquivo.h"
#include "data/OrdemBanco.h"
#include "platform/report/Format.h"
#include "platform/system/BlocosTemporarios.h"
#include "platform/textfile/Writer.h"

#include <QDir>
#include <QDataStream>
#include <QHash>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace federal {

namespace {

using sys::Currency;
using Params = std::vector<std::pair<QString, db::Value>>;

const QDate kOpcaoMinima(1988, 10, 5);
const Currency kUmCentavo = Currency::fromCents(1);

db::Query abrir(db::Transaction& tx, const QString& sql, const Params& params = {})
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        if (q.hasParameter(nome))
            q.bind(nome, valor);
    q.execute();
    return q;
}

Params juntar(Params a, const Params& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool pisInvalido(const QString& pis)
{
    const QString t = pis.trimmed();
    return t.isEmpty() || t == QLatin1String("00000000000");
}

// The admission key YYYYMMDD as a number (the same order as its text).
int chaveData(const QDate& d)
{
    const QDate x = d.isValid() ? d : sefipDataZero();
    return x.year() * 10000 + x.month() * 100 + x.day();
}

// The records of the working list, kept in a temporary file while the bonds
// are worked and read back one at a time in the file's order.
class RegistrosGuardados
{
public:
    // Keeps a record; its place is set in `d`.
    void guardar(DetalheSefip& d, const QByteArray& linha)
    {
        const sys::BlocosTemporarios::Lugar lugar = m_arquivo.gravar(linha);
        d.posicao = lugar.inicio;
        d.tamanho = lugar.tamanho;
    }

    QByteArray ler(const DetalheSefip& d) { return m_arquivo.ler({d.posicao, d.tamanho}); }

private:
    sys::BlocosTemporarios m_arquivo{[](const QString& acao, const QString& motivo) {
                                         throw textfile::Error(
                                             acao == u"criar"
                                                 ? QStringLiteral("Não foi possível criar o arquivo temporário dos registros: ") + motivo
                                                 : QStringLiteral("Falha no arquivo temporário dos registros: ") + motivo);
                                     },
                                     QStringLiteral("sefip-XXXXXX.tmp")};
};

// A worker of the list, as read.
struct Vinculo
{
    QString matricula;
    std::int64_t pessoa = 0;
    QDate admissao;
    QDate desligamento;
    QString codDeslig;
    QString cargo;
    QString agenteNocivo;
    int categoria = 0;
    QString nome;
    QString pis;
    QString ctps;
    QString serie;
    QDate nascimento;
    db::Value ordem;            // ORD_SEFIP
    db::Value categoriaTipo;    // the bond type's category
    QString outro;              // the person's first other bond that counts; empty: none
};

// A value of ORD_SEFIP or of the bond type's category as the list spools it: null, text or number.
void gravarValor(QDataStream& s, const db::Value& v)
{
    if (v.isNull())
        s << quint8(0);
    else if (v.holds<QString>())
        s << quint8(1) << v.toString();
    else
        s << quint8(2) << qint64(v.toInt());
}

db::Value lerValor(QDataStream& s)
{
    quint8 tipo = 0;
    s >> tipo;
    if (tipo == 1) {
        QString t;
        s >> t;
        return t;
    }
    if (tipo == 2) {
        qint64 n = 0;
        s >> n;
        return n;
    }
    return {};
}

QDataStream& operator<<(QDataStream& s, const Vinculo& v)
{
    s << v.matricula << qint64(v.pessoa) << v.admissao << v.desligamento << v.codDeslig << v.cargo << v.agenteNocivo
      << qint32(v.categoria) << v.nome << v.pis << v.ctps << v.serie << v.nascimento << v.outro;
    gravarValor(s, v.ordem);
    gravarValor(s, v.categoriaTipo);
    return s;
}

QDataStream& operator>>(QDataStream& s, Vinculo& v)
{
    qint64 pessoa = 0;
    qint32 categoria = 0;
    s >> v.matricula >> pessoa >> v.admissao >> v.desligamento >> v.codDeslig >> v.cargo >> v.agenteNocivo
        >> categoria >> v.nome >> v.pis >> v.ctps >> v.serie >> v.nascimento >> v.outro;
    v.pessoa = pessoa;
    v.categoria = categoria;
    v.ordem = lerValor(s);
    v.categoriaTipo = lerValor(s);
    return s;
}

// The amounts of a bond from its pay rows.
struct Valores
{
    bool temLinha = false;
    Currency sem13, sobre13, retido, base13;
};

struct Afastamento
{
    QString codMov;
    QString codRet;
    QDate inicio;
    QDate fim;
    QString compFim;
};

struct Evento
{
    QString cprov;
    bool inss = false;
    bool acumLiquido = false;
};

// The bond's sums of the year.
struct SomasVinculo
{
    std::vector<std::pair<QString, Currency>> dtPorMes;        // month, DT
    std::vector<std::pair<QString, Currency>> inAdiantamento;  // competence, the advance's INSS
    Currency decimoAteMes;
    Currency dsFinalAno;
};

// A pay row of the bond being worked.
struct LinhaFolha
{
    std::int64_t codigo = 0;
    QString tipoProv, tipoDecimo, tipoFolha, mesRef;
    bool proNulo = true;
    Currency pro, dsp;
    const Evento* evento = nullptr;
};

// A statement ordered by registration (column 0), read alongside the bonds'
// walk, which comes in the same order: each bond takes its own rows and
// passes over those of registrations not in the list.
class PorMatricula
{
public:
    explicit PorMatricula(db::Query q) : m_q(std::move(q)) { avancar(); }

    // Positions on the next row of `matricula`; false when it has none left.
    bool em(const QString& matricula)
    {
        while (m_tem) {
            const int c = data::compararTextoComoBanco(m_mat, matricula);
            if (c > 0 || (c == 0 && m_mat == matricula))
                return c == 0;
            avancar();
        }
        return false;
    }
    void avancar()
    {
        m_tem = m_q.next();
        if (m_tem)
            m_mat = m_q.value(0).toString();
    }
    db::Query& q() { return m_q; }

private:
    db::Query m_q;
    bool m_tem = false;
    QString m_mat;
};

class Geracao
{
public:
    Geracao(db::Transaction& tx, const ParametrosSefip& p) : m_tx(tx), m_p(p)
    {
        m_ano = p.ano.trimmed();
        m_mesForm = p.mesForm;
        m_mes = p.mes();
        m_comp13 = m_mes == QLatin1String("13");
        m_competencia = m_ano + m_mesForm;
        m_filtro = p.filtro;
        m_filtro.ano = m_ano;
        m_filtro.mes = m_mesForm;
        m_regra9 = m_mes == QLatin1String("12") && !m_p.naoInformar13 && m_p.tipoFolha.isNull();
    }

    ResultadoSefip executar(const ProgressoSefip& progresso);
    std::vector<LeituraSefip> leiturasDoPercurso();

private:
    void lerEntidade();
    void totaisEmpresa();
    struct Leituras
    {
        LeituraSefip cargos, eventos, vinculos, folha;
        std::optional<LeituraSefip> dtPorMes, inAdiantamento, decimoAteMes, dsFinalAno, afastamentos;
    };
    std::pair<QString, Params> selecao(const QString& colunas) const;
    Leituras leituras() const;
    bool percorrer(const ProgressoSefip& progresso);
    Valores valoresDaFolha(const std::vector<LinhaFolha>& linhas, const SomasVinculo& somas) const;
    void processar(const Vinculo& v, const Valores& valores, const SomasVinculo& somas, const Afastamento* afast,
                   const QDate& desligamentoOutro);
    void conferirInss(const Vinculo& v, const QString& ocorrencia, Currency sem13, Currency base13, Currency retido);
    void autonomos();
    void erro(const QString& matricula, const QString& nome, const QString& mensagem)
    {
        m_r.erros.push_back({matricula.left(7), nome.left(60), mensagem.left(250)});
        m_reg.setCritica(true);
    }
    // An autonomous worker's entry left out, named in the error list.
    void erroAutonomo(const QString& codigo, const QString& nome, const QString& mensagem)
    {
        erro(codigo, nome, mensagem);
        ++m_r.autonomosComErro;
    }
    void detalhe(const Vinculo& v, int admissao, int tipo, const QString& linha)
    {
        DetalheSefip& d = m_detalhes.emplace_back();
        d.pis = v.pis;
        d.admissao = admissao;
        d.categoria = v.categoria;
        d.tipo = tipo;
        d.ordemVinculo = v.ordem;
        d.admissaoVinculo = v.admissao;
        d.categoriaVinculo = v.categoriaTipo;
        d.matricula = v.matricula;
        m_registros.guardar(d, linha.left(360).toLatin1());
        if (tipo == 30)
            m_gravou30 = true;
    }

    db::Transaction& m_tx;
    const ParametrosSefip& m_p;
    FiltroSefip m_filtro;
    QString m_ano, m_mesForm, m_mes, m_competencia;
    bool m_comp13 = false;
    bool m_regra9 = false;   // December without a chosen payroll type: the final thirteenth's DS may count
    bool m_gravou30 = false; // the bond being worked has its record 30 in the file
    // The bond being worked has no remuneration to declare: named in the list, but not a
    // worker left out for missing data.
    bool m_semRemuneracao = false;

    SefipRegistros m_reg;
    ResultadoSefip m_r;
    std::vector<DetalheSefip> m_detalhes;
    RegistrosGuardados m_registros;

    // The entity.
    QString m_tipo, m_inscricao, m_nome, m_contato, m_endereco, m_bairro, m_cep, m_telefone, m_email, m_pagGps,
        m_fpas, m_cnae, m_simples, m_cidade, m_uf;
    Currency m_rat;
    bool m_entPadrao = false;

    // Small registers read once for the whole run.
    QHash<QString, QString> m_cbo;
    QHash<std::int64_t, Evento> m_eventos;
    calculation::TabelasImpostos m_tabelas;
    Currency m_tetoInss;   // the competence's ceiling, the same for every bond
    // The family allowance and the maternity pay (in competence 13 its twelfth) of each bond,
    // added to record 10's totals as the bond's record 30 goes into the file.
    QHash<QString, Currency> m_salarioFamilia, m_salarioMaternidade;
};

ResultadoSefip Geracao::executar(const ProgressoSefip& progresso)
{
    m_reg.setCritica(false);
    lerEntidade();
    // The main entity chosen in the list is the same declaration as no choice (its organs and
    // the organs without a sub-entity): the choice is dropped before anything is summed.
    if (m_entPadrao && m_filtro.entidade)
        m_filtro.entidade.reset();
    totaisEmpresa();

    m_reg.SetResponsavel(m_tipo, m_inscricao, m_nome, m_contato, m_endereco, m_bairro, m_cep, m_cidade, m_uf,
                         m_telefone, m_email);
    m_reg.SetFornecedor(QStringLiteral("1"), m_inscricao);
    m_reg.SetCompetencia(m_ano.toInt(), m_mes.toInt());
    m_reg.SetRecolhimento(m_p.modalidade, m_p.codRecolhimento, 1, 1, 1, m_p.dataFgts, m_p.dataInss);
    m_reg.SetEmpresa_SEFIP(m_tipo, m_inscricao, m_nome, m_endereco, m_bairro, m_cep, m_cidade, m_uf, m_telefone,
                           QStringLiteral("N"));
    m_reg.Set10Codigo(m_cnae, QStringLiteral("P"), m_p.centralizacao, m_simples, m_fpas, QStringLiteral("0000"), m_pagGps);
    m_reg.Set10Valor(m_rat, {}, {}, {}, {}, {});

    textfile::Output saida;
    m_r.arquivo = m_p.arquivo.isEmpty() ? QDir(m_p.pasta).filePath(QStringLiteral("SEFIP.RE")) : m_p.arquivo;
    textfile::Writer& w = saida.open(m_r.arquivo, {.lineLength = 360, .endLastLine = false});

    const QString h00 = m_reg.Header_Arquivo();
    if (m_reg.bha())
        erro(QStringLiteral("HA00001"), QStringLiteral("00 ") + m_nome, h00);
    else
        w.write(h00);
    // Record 10 carries the allowances of the workers the file holds, known once they are worked:
    // it is built afterwards from the state it has here; built now only for what it settles for the
    // workers' records (FPAS 868 clears the collection code).
    SefipRegistros registro10 = m_reg;
    const bool critica = m_reg.critica();
    m_reg.Header_Empresa();
    m_reg.setCritica(critica);

    if (!percorrer(progresso)) {
        m_r.mensagem = QStringLiteral("Geração cancelada; nenhum arquivo foi gravado.");
        m_r.arquivo.clear();
        return m_r;
    }
    if (m_p.autonomos)
        autonomos();

    registro10.Set10Valor(m_rat, {}, m_r.totalSalarioFamilia, m_r.totalSalarioMaternidade, {}, {});
    const QString h10 = registro10.Header_Empresa();
    if (registro10.bhe())
        erro(QStringLiteral("HE00001"), QStringLiteral("10 ") + m_nome, h10);
    else
        w.write(h10);
    if (m_comp13 && m_r.totalSalarioMaternidade > Currency()) {
        const bool abater = db::scalar(m_tx, QStringLiteral("SELECT FIRST 1 ABATER_LM13 FROM PARAMS_SYSTEM"))
                                .toString() == QLatin1String("S");
        if (abater) {
            const QString r12 = registro10.Registro12();
            if (registro10.critica())
                m_reg.setCritica(true);
            if (r12.size() == 360)
                w.write(r12);
        }
    }

    // A file without a single worker is no declaration: nothing is put in place, and the
    // message says so.
    if (m_r.gravados + m_r.autonomosGravados > 0) {
        ordenarDetalhes(m_detalhes);
        for (const DetalheSefip& d : m_detalhes)
            w.write(QString::fromLatin1(m_registros.ler(d)));
        w.write(SefipRegistros::Trailler_arquivo());
        saida.commit();
    } else {
        m_r.arquivo.clear();
    }

    std::stable_sort(m_r.erros.begin(), m_r.erros.end(), [](const ErroSefip& a, const ErroSefip& b) {
        if (const int c = data::compararNomeComoBanco(a.nome, b.nome))
            return c < 0;
        return a.matricula < b.matricula;
    });
    m_r.critica = m_reg.critica();
    m_r.mensagem = mensagemSefip(m_r);
    return m_r;
}

std::vector<LeituraSefip> Geracao::leiturasDoPercurso()
{
    lerEntidade();
    if (m_entPadrao && m_filtro.entidade)
        m_filtro.entidade.reset();
    const Leituras l = leituras();
    std::vector<LeituraSefip> r{l.cargos, l.eventos, l.vinculos, l.folha};
    for (const auto* o : {&l.dtPorMes, &l.inAdiantamento, &l.decimoAteMes, &l.dsFinalAno, &l.afastamentos})
        if (*o)
            r.push_back(**o);
    return r;
}

void Geracao::lerEntidade()
{
    const QString sql = QStringLiteral(
        "SELECT E.TIPO_INSC, E.INSCRICAO, E.RAZAO_SOCIAL, E.GESTOR, E.ENDERECO, E.BAIRRO, E.CEP, E.TELEFONE, "
        "E.END_INTERNET, E.GPS, E.FPAS, E.RAT, E.ENT_PADRAO, E.CNAE, E.SIMPLES, M.NOME_MUNICIPIO, M.COD_UF "
        "FROM ENTIDADE E LEFT JOIN MUNICIPIO M ON M.COD_IBGE = E.COD_IBGE WHERE ");
    db::Query q = m_filtro.entidade
        ? abrir(m_tx, sql + QStringLiteral("E.CODIGO = :CODIGO"), {{QStringLiteral("CODIGO"), *m_filtro.entidade}})
        : abrir(m_tx, sql + QStringLiteral("E.ENT_PADRAO = 'S'"));
    if (!q.next())
        throw data::FiltroBaseErro(QStringLiteral("A entidade da declaração não foi encontrada."));
    m_tipo = q.value(0).toString().trimmed();
    m_inscricao = q.value(1).toString().trimmed();
    m_nome = FuncaoGeral::retira_numeros(q.value(2).toString());
    m_contato = q.value(3).toString();
    m_endereco = q.value(4).toString();
    m_bairro = q.value(5).toString();
    m_cep = q.value(6).toString();
    m_telefone = q.value(7).toString();
    m_email = q.value(8).toString();
    m_pagGps = q.value(9).toString().trimmed();
    m_fpas = q.value(10).toString().trimmed();
    m_rat = q.value(11).toCurrency();
    m_entPadrao = q.value(12).toString() == QLatin1String("S");
    m_cnae = q.value(13).toString().trimmed();
    m_simples = q.value(14).toString();
    if (m_simples.isEmpty())
        m_simples = QStringLiteral(" ");
    m_cidade = q.value(15).toString();
    m_uf = q.value(16).toString().trimmed();
}

void Geracao::totaisEmpresa()
{
    const bool excl = m_p.exclusao;
    const data::CondicaoFiltro f = filtroSefip(m_filtro, excl ? SefipSobre::Vinculo : SefipSobre::Folha, excl);
    const QString base = QStringLiteral(
        " FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
        "JOIN FUNCIONARIO FU ON FU.MATRICULA = F.CD_FUNCIONA "
        "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
        "WHERE V.REG_PREV = '1' AND COALESCE(TRIM(FU.PIS_PASEP), '') <> '' ");
    // By bond: record 10 declares the allowances of the workers the file holds, so each bond's
    // amount is added when its record 30 is written.
    auto porVinculo = [&](const char* cprov, QHash<QString, Currency>& destino) {
        db::Query q = abrir(m_tx,
                            QStringLiteral("SELECT F.MATRICULA, SUM(F.VL_TOTAL_PRO)") + base
                                + QStringLiteral("AND F.MES_REF = :MES AND F.ANO_REF = :ANO AND P.CPROV = '")
                                + QLatin1String(cprov) + QLatin1Char('\'') + f.sql + QStringLiteral(" GROUP BY F.MATRICULA"),
                            juntar({{QStringLiteral("MES"), m_mes}, {QStringLiteral("ANO"), m_ano}}, f.params));
        while (q.next())
            destino.insert(q.value(0).toString(), q.value(1).toCurrency());
    };
    if (m_p.salarioFamilia && !m_comp13)
        porVinculo("SF", m_salarioFamilia);
    if (!m_p.salarioMaternidade)
        return;
    if (!m_comp13) {
        porVinculo("LM", m_salarioMaternidade);
        return;
    }
    // Competence 13: each bond's twelfth of its maternity pay of the year, at four places. The
    // year's maternity rows are summed per bond first (few bonds have any); only those bonds are
    // then checked against the final thirteenth's selection.
    const data::CondicaoFiltro fv = filtroSefip(m_filtro, SefipSobre::Vinculo, excl);
    db::Query q = abrir(
        m_tx,
        QStringLiteral("SELECT LM.MATRICULA, LM.TOTAL FROM (SELECT L.MATRICULA, SUM(L.VL_TOTAL_PRO) AS TOTAL FROM FOLHA L "
                       "JOIN PROVENTOS PL ON PL.CODIGO = L.CD_PROVENTO WHERE PL.CPROV = 'LM' AND L.ANO_REF = :ANO "
                       "AND L.MES_REF <= :MES GROUP BY L.MATRICULA) LM WHERE EXISTS (SELECT 1") + base
            + QStringLiteral("AND F.MATRICULA = LM.MATRICULA AND F.TIPOFOLHA = 'D' AND F.TIPODECIMO = 'F' "
                             "AND F.MES_REF = :MES AND F.ANO_REF = :ANO")
            + fv.sql + QStringLiteral(")"),
        juntar({{QStringLiteral("MES"), m_mesForm}, {QStringLiteral("ANO"), m_ano}}, fv.params));
    while (q.next())
        m_salarioMaternidade.insert(q.value(0).toString(), q.value(1).toCurrency() / 12);
}

std::pair<QString, Params> Geracao::selecao(const QString& colunas) const
{
    const bool excl = m_p.exclusao;
    const data::CondicaoFiltro f1 = filtroSefip(m_filtro, SefipSobre::Folha, excl);
    QString sql = QStringLiteral("SELECT ") + colunas
                  + QStringLiteral(" FROM VINCULOS_FUNCIONARIO VF JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                                   "JOIN FUNCIONARIO P ON P.MATRICULA = VF.CD_FUNCIONA "
                                   "WHERE V.INFSEFIP = 'S' AND V.REG_PREV = '1' "
                                   "AND EXISTS (SELECT 1 FROM LOTACAO L WHERE L.CODIGO = VF.LOTACAO) "
                                   "AND (EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA")
                  + f1.sql + QLatin1Char(')');
    Params params = f1.params;
    if (!m_comp13) {
        const data::CondicaoFiltro f2 = filtroSefip(m_filtro, SefipSobre::Vinculo, excl);
        const QDate ini(m_ano.toInt(), m_mesForm.toInt(), 1);
        // Without the option a bond comes in through this branch only when it
        // has some leave row (the original inner join).
        sql += QStringLiteral(
                   " OR ((VF.DATA_DESLIG BETWEEN :DINI AND :DFIM "
                   "OR EXISTS (SELECT 1 FROM AFASTAMENTO A WHERE A.MATRICULA = VF.MATRICULA "
                   "AND :COMP BETWEEN A.ANO_INI || A.MES_INI AND A.ANO_FIM || A.MES_FIM))")
               + (m_p.informarDesligados
                      ? QString()
                      : QStringLiteral(" AND EXISTS (SELECT 1 FROM AFASTAMENTO A2 WHERE A2.MATRICULA = VF.MATRICULA)"))
               + f2.sql + QLatin1Char(')');
        params = juntar(params, f2.params);
        params.emplace_back(QStringLiteral("DINI"), ini);
        params.emplace_back(QStringLiteral("DFIM"), ini.isValid() ? ini.addMonths(1).addDays(-1) : QDate());
        params.emplace_back(QStringLiteral("COMP"), m_competencia);
    }
    sql += QLatin1Char(')');
    return {sql, params};
}

// The statements of the walk, built once; the run opens them and the benchmark reads them plainly.
Geracao::Leituras Geracao::leituras() const
{
    Leituras l;
    l.cargos.sql = QStringLiteral("SELECT CODIGO, CBO FROM CARGOS");
    l.eventos.sql = QStringLiteral("SELECT CODIGO, CPROV, INSS, ACUM_LIQUIDO FROM PROVENTOS");

    // A person's other bond counts when its bond type is marked DESC_PTR and it has pay rows in the
    // competence; the first such bond in registration order is the one that matters.
    const QString outrosCond = m_comp13
        ? QStringLiteral("F2.ANO_REF = :OANO AND F2.TIPODECIMO = 'F' AND F2.TIPOFOLHA = 'D'")
        : QStringLiteral("F2.MES_REF = :OMES AND F2.ANO_REF = :OANO AND F2.TIPOFOLHA <> 'D'");
    auto [sqlVinculos, paramsVinculos] = selecao(QStringLiteral(
        "VF.MATRICULA, VF.CD_FUNCIONA, VF.DAT_ADMISS, VF.DATA_DESLIG, VF.COD_DESLIG, VF.CARGO, VF.AGENT_NOCIV, "
        "COALESCE(VF.CD_CATEGORIATRAB, V.CATEGORIA), P.NOME, P.PIS_PASEP, P.CTPS, P.SERIE_CTPS, P.DATANASC, "
        "VF.ORD_SEFIP, V.CATEGORIA, (SELECT MIN(V2.MATRICULA) FROM VINCULOS_FUNCIONARIO V2 "
        "JOIN VINCULOS T2 ON T2.CODIGO = V2.VINCULO WHERE V2.CD_FUNCIONA = VF.CD_FUNCIONA "
        "AND V2.MATRICULA <> VF.MATRICULA AND T2.DESC_PTR = 'S' "
        "AND EXISTS (SELECT 1 FROM FOLHA F2 WHERE F2.MATRICULA = V2.MATRICULA AND ") + outrosCond + QStringLiteral("))"));
    paramsVinculos.emplace_back(QStringLiteral("OANO"), m_ano);
    paramsVinculos.emplace_back(QStringLiteral("OMES"), m_mes);
    l.vinculos = {sqlVinculos + QStringLiteral(" ORDER BY VF.MATRICULA"), paramsVinculos};

    // Every bond of a declared type by the registration's index, its rows of the competence through
    // FOLHA's registration and period index; nothing is sorted by the engine: a bond's rows are put in
    // their code's order by the run.
    const Params ano = {{QStringLiteral("ANO"), m_ano}};
    l.folha.sql = QStringLiteral(
        "SELECT VF.MATRICULA, F.CODIGO, F.TIPOPROV, F.TIPODECIMO, F.TIPOFOLHA, F.MES_REF, F.VL_TOTAL_PRO, "
        "F.VL_TOTAL_DSP, F.CD_PROVENTO, F.MATRICULA FROM VINCULOS_FUNCIONARIO VF "
        "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO LEFT JOIN FOLHA F ON F.MATRICULA = VF.MATRICULA AND ");
    l.folha.params = ano;
    if (m_comp13) {
        l.folha.sql += QStringLiteral("F.ANO_REF = :ANO AND F.TIPOFOLHA = 'D' AND F.TIPODECIMO = 'F'");
    } else {
        l.folha.sql += QStringLiteral("F.ANO_REF = :ANO AND F.MES_REF = :MES AND COALESCE(F.TIPODECIMO, '') <> 'F' "
                                      "AND F.TIPOFOLHA NOT IN ('A', 'F', 'P')");
        l.folha.params.emplace_back(QStringLiteral("MES"), m_mesForm);
        if (!m_p.tipoFolha.isNull()) {
            l.folha.sql += QStringLiteral(" AND F.TIPOFOLHA = :TIPO");
            l.folha.params.emplace_back(QStringLiteral("TIPO"), QString(m_p.tipoFolha));
        }
    }
    l.folha.sql += QStringLiteral(" WHERE V.INFSEFIP = 'S' AND V.REG_PREV = '1' ORDER BY VF.MATRICULA");

    // The sums of the year, by registration.
    const QString deEvento = QStringLiteral(" FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE ");
    if (m_comp13) {
        // Rows of the final thirteenth (TIPODECIMO 'F') deduct the month's DT; only this competence reads them.
        l.dtPorMes = LeituraSefip{QStringLiteral("SELECT F.MATRICULA, F.MES_REF, SUM(F.VL_TOTAL_DSP)") + deEvento
                                      + QStringLiteral("P.CPROV = 'DT' AND F.ANO_REF = :ANO GROUP BY F.MATRICULA, "
                                                       "F.MES_REF ORDER BY F.MATRICULA, F.MES_REF"),
                                  ano};
        l.inAdiantamento = LeituraSefip{
            QStringLiteral("SELECT F.MATRICULA, F.ANO_REF || F.MES_REF, SUM(F.VL_TOTAL_DSP)") + deEvento
                + QStringLiteral("P.CPROV = 'IN' AND F.TIPOFOLHA = 'D' AND F.TIPODECIMO = 'A' AND F.ANO_REF <= :ANO "
                                 "GROUP BY F.MATRICULA, F.ANO_REF, F.MES_REF ORDER BY F.MATRICULA, F.ANO_REF, F.MES_REF"),
            ano};
    } else {
        // The thirteenth a rescission paid in the year up to the month (its proportional and indemnified
        // thirteenth), outside the thirteenth's own payroll, whose advance the rescission's thirteenth
        // already holds: the thirteenth's INSS base of a dismissal month.
        l.decimoAteMes = LeituraSefip{QStringLiteral("SELECT F.MATRICULA, SUM(F.VL_TOTAL_PRO)") + deEvento
                                          + QStringLiteral("P.CPROV IN (") + data::categoriasCreditoDecimoTerceiro()
                                          + QStringLiteral(") AND F.TIPOFOLHA <> 'D' AND F.ANO_REF = :ANO "
                                                           "AND F.MES_REF <= :MES GROUP BY F.MATRICULA ORDER BY F.MATRICULA"),
                                      juntar(ano, {{QStringLiteral("MES"), m_mes}})};
        if (m_regra9)
            l.dsFinalAno = LeituraSefip{QStringLiteral("SELECT F.MATRICULA, SUM(F.VL_TOTAL_PRO)") + deEvento
                                            + QStringLiteral("P.CPROV = 'DS' AND F.TIPOFOLHA = 'D' AND F.TIPODECIMO = 'F' "
                                                             "AND F.ANO_REF = :ANO GROUP BY F.MATRICULA "
                                                             "ORDER BY F.MATRICULA"),
                                        ano};
        // The bond's first leave of the competence by its code; leaves come by the registration's index.
        l.afastamentos = LeituraSefip{QStringLiteral("SELECT MATRICULA, CODIGO, COD_MOV_SEFIP, COD_RET_SEFIP, "
                                                     "DATA_INICIAL, DATA_FINAL, ANO_FIM || MES_FIM FROM AFASTAMENTO "
                                                     "WHERE :COMP BETWEEN ANO_INI || MES_INI AND ANO_FIM || MES_FIM "
                                                     "ORDER BY MATRICULA"),
                                      {{QStringLiteral("COMP"), m_competencia}}};
    }
    return l;
}

// The bonds of the list in registration order, each with its pay rows, its
// leave of the competence and its sums of the year read alongside in the same
// order; one bond at a time is worked and let go.
bool Geracao::percorrer(const ProgressoSefip& progresso)
{
    const Leituras l = leituras();
    {
        db::Query q = abrir(m_tx, l.cargos.sql);
        while (q.next())
            m_cbo.insert(q.value(0).toString().trimmed(), q.value(1).toString());
    }
    {
        db::Query q = abrir(m_tx, l.eventos.sql);
        while (q.next())
            m_eventos.insert(q.value(0).toInt(), {q.value(1).toString().trimmed(), q.value(2).toString() == QLatin1String("S"),
                                                  q.value(3).toString() == QLatin1String("S")});
    }
    {
        calculation::CargaImpostos carga(m_tx);
        m_tabelas = carga.registros().tabelas;
        m_tetoInss = calculation::TetoMaximoINSS(m_tabelas, m_ano, m_mes);
    }
    // The list is read to its end first and spooled to a temporary file, so that its count is known
    // for the gauge before the first bond is worked; it is read back bond by bond.
    QTemporaryFile lista(QDir(QDir::tempPath()).filePath(QStringLiteral("sefip-XXXXXX.tmp")));
    if (!lista.open())
        throw textfile::Error(QStringLiteral("Não foi possível criar o arquivo temporário dos servidores: ")
                              + lista.errorString());
    int total = 0;
    {
        QDataStream saida(&lista);
        db::Query vinculos = abrir(m_tx, l.vinculos.sql, l.vinculos.params);
        while (vinculos.next()) {
            Vinculo v;
            v.matricula = vinculos.value(0).toString();
            v.pessoa = vinculos.value(1).toInt();
            v.admissao = vinculos.value(2).toDate();
            v.desligamento = vinculos.value(3).toDate();
            v.codDeslig = vinculos.value(4).toString().trimmed();
            v.cargo = vinculos.value(5).toString().trimmed();
            v.agenteNocivo = vinculos.value(6).toString();
            v.categoria = int(vinculos.value(7).toInt());
            v.nome = vinculos.value(8).toString();
            v.pis = vinculos.value(9).isNull() ? QString() : vinculos.value(9).toString();
            // Each read on its own: a card without its series is told as the series missing, not the card.
            v.ctps = vinculos.value(10).isNull() ? QString() : vinculos.value(10).toString();
            v.serie = vinculos.value(11).isNull() ? QString() : vinculos.value(11).toString();
            v.nascimento = vinculos.value(12).toDate();
            v.ordem = vinculos.value(13);
            v.categoriaTipo = vinculos.value(14);
            v.outro = vinculos.value(15).toString();
            saida << v;
            ++total;
        }
        if (saida.status() != QDataStream::Ok || !lista.flush() || !lista.seek(0))
            throw textfile::Error(QStringLiteral("Falha no arquivo temporário dos servidores: ") + lista.errorString());
    }
    QDataStream entrada(&lista);
    m_r.totalFuncionarios = total;
    m_detalhes.reserve(std::size_t(total));   // a record 30 for most bonds: the keys grow once, not by doubling

    PorMatricula folha(abrir(m_tx, l.folha.sql, l.folha.params));
    std::optional<PorMatricula> dtPorMes, inAdiantamento, decimoAteMes, dsFinalAno, afastamentos;
    const auto alongside = [&](std::optional<PorMatricula>& c, const std::optional<LeituraSefip>& leitura) {
        if (leitura)
            c.emplace(abrir(m_tx, leitura->sql, leitura->params));
    };
    alongside(dtPorMes, l.dtPorMes);
    alongside(inAdiantamento, l.inAdiantamento);
    alongside(decimoAteMes, l.decimoAteMes);
    alongside(dsFinalAno, l.dsFinalAno);
    alongside(afastamentos, l.afastamentos);
    db::Query desligOutro(m_tx, QStringLiteral("SELECT DATA_DESLIG FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"));

    std::vector<LinhaFolha> linhas;
    int posicao = 0;
    while (posicao < total) {
        Vinculo v;
        entrada >> v;
        if (entrada.status() != QDataStream::Ok)
            throw textfile::Error(QStringLiteral("Falha no arquivo temporário dos servidores: ") + lista.errorString());
        ++posicao;

        // The bond's pay rows in their code's order.
        linhas.clear();
        for (; folha.em(v.matricula); folha.avancar()) {
            db::Query& q = folha.q();
            if (q.value(1).isNull() || q.value(9).toString() != v.matricula)
                continue;   // no row of the competence
            LinhaFolha l;
            l.codigo = q.value(1).toInt();
            l.tipoProv = q.value(2).toString();
            l.tipoDecimo = q.value(3).toString();
            l.tipoFolha = q.value(4).toString();
            l.mesRef = q.value(5).toString();
            l.proNulo = q.value(6).isNull();
            l.pro = q.value(6).toCurrency();
            l.dsp = q.value(7).toCurrency();
            if (auto e = m_eventos.constFind(q.value(8).toInt()); !q.value(8).isNull() && e != m_eventos.cend())
                l.evento = &*e;
            linhas.push_back(std::move(l));
        }
        std::sort(linhas.begin(), linhas.end(),
                  [](const LinhaFolha& a, const LinhaFolha& b) { return a.codigo < b.codigo; });

        SomasVinculo somas;
        if (dtPorMes)
            for (; dtPorMes->em(v.matricula); dtPorMes->avancar())
                somas.dtPorMes.emplace_back(dtPorMes->q().value(1).toString(), dtPorMes->q().value(2).toCurrency());
        if (inAdiantamento)
            for (; inAdiantamento->em(v.matricula); inAdiantamento->avancar())
                somas.inAdiantamento.emplace_back(inAdiantamento->q().value(1).toString(),
                                                  inAdiantamento->q().value(2).toCurrency());
        if (decimoAteMes)
            for (; decimoAteMes->em(v.matricula); decimoAteMes->avancar())
                somas.decimoAteMes = decimoAteMes->q().value(1).toCurrency();
        if (dsFinalAno)
            for (; dsFinalAno->em(v.matricula); dsFinalAno->avancar())
                somas.dsFinalAno = dsFinalAno->q().value(1).toCurrency();
        std::optional<Afastamento> afast;
        std::int64_t codigoAfast = 0;
        if (afastamentos)
            for (; afastamentos->em(v.matricula); afastamentos->avancar()) {
                db::Query& q = afastamentos->q();
                const std::int64_t codigo = q.value(1).toInt();
                if (afast && codigoAfast <= codigo)
                    continue;
                codigoAfast = codigo;
                afast = Afastamento{q.value(2).isNull() ? QString() : q.value(2).toString(), q.value(3).toString(),
                                    q.value(4).toDate(), q.value(5).toDate(), q.value(6).toString()};
            }

        const Valores valores = valoresDaFolha(linhas, somas);
        const std::size_t errosAntes = m_r.erros.size();
        m_gravou30 = false;
        m_semRemuneracao = false;
        if (valores.temLinha || !m_comp13) {   // competence 13: a bond without a final thirteenth's row is passed over
            QDate deslOutro;
            if (!v.outro.isEmpty()) {
                desligOutro.bind(QStringLiteral("M"), v.outro);
                desligOutro.execute();
                if (desligOutro.next())
                    deslOutro = desligOutro.value(0).toDate();
                desligOutro.close();
            }
            processar(v, valores, somas, afast ? &*afast : nullptr, deslOutro);
        }
        if (m_gravou30) {
            ++m_r.gravados;
            m_r.totalSalarioFamilia += m_salarioFamilia.value(v.matricula);
            m_r.totalSalarioMaternidade += m_salarioMaternidade.value(v.matricula);
        }
        else if (m_r.erros.size() > errosAntes + (m_semRemuneracao ? 1 : 0))
            ++m_r.foraComErro;
        if (progresso && !progresso(posicao, total))
            return false;
    }
    return true;
}

Valores Geracao::valoresDaFolha(const std::vector<LinhaFolha>& linhas, const SomasVinculo& somas) const
{
    Valores v;
    if (linhas.empty()) {
        // The bond's one row without pay columns: only rule 9 acts on it.
        if (m_regra9)
            v.sobre13 = somas.dsFinalAno;
        return v;
    }
    static const Evento kSemEvento;
    // Every row of the thirteenth (its own, the proportional and the indemnified one a rescission
    // pays) adds to the thirteenth's remuneration and none to the month's; a final thirteenth's
    // row less the advance discounted in its month, that discount taken once a month.
    Currency decimo;
    std::vector<QString> mesesDoFinal;
    for (const LinhaFolha& l : linhas) {
        const bool primeira = !v.temLinha;
        v.temLinha = true;
        const Evento& e = l.evento ? *l.evento : kSemEvento;
        if (data::creditoDecimoTerceiro(e.cprov)) {
            if (!l.proNulo && !m_p.naoInformar13) {
                decimo += l.pro;
                if (l.tipoDecimo == QLatin1String("F")
                    && std::find(mesesDoFinal.begin(), mesesDoFinal.end(), l.mesRef) == mesesDoFinal.end()) {
                    mesesDoFinal.push_back(l.mesRef);
                    for (const auto& [mes, soma] : somas.dtPorMes)
                        if (mes == l.mesRef)
                            decimo -= soma;
                }
            }
            if (l.tipoDecimo == QLatin1String("F"))
                v.base13 += l.pro;
        } else if (l.tipoProv == QLatin1String("P") && e.inss && e.acumLiquido) {
            v.sem13 += l.pro;
        } else if (l.tipoProv == QLatin1String("D") && e.inss) {
            v.sem13 -= l.dsp;
        }
        if ((!m_comp13 && (e.cprov == QLatin1String("IN") || e.cprov == QLatin1String("ID"))
             && l.tipoFolha != QLatin1String("D"))
            || (m_comp13 && e.cprov == QLatin1String("IN")))
            v.retido += l.dsp;
        // The advance's INSS counts once per bond.
        if (m_comp13 && primeira) {
            const QString limite = m_ano + l.mesRef;
            for (const auto& [comp, soma] : somas.inAdiantamento)
                if (comp < limite)
                    v.retido += soma;
        }
    }
    v.sobre13 = std::max(decimo, Currency());
    if (m_regra9 && v.sobre13.isZero())
        v.sobre13 = somas.dsFinalAno;
    return v;
}

void Geracao::processar(const Vinculo& v, const Valores& valores, const SomasVinculo& somas, const Afastamento* afast,
                        const QDate& desligamentoOutro)
{
    const QString nome = nomePessoaArquivo(v.nome);
    if (pisInvalido(v.pis)) {
        erro(v.matricula, v.nome, QStringLiteral("Campo Pis/Pasep em Branco ou Inválido."));
        return;
    }
    auto cargo = m_cbo.constFind(v.cargo);
    if (v.cargo.isEmpty() || cargo == m_cbo.cend()) {
        erro(v.matricula, nome, QStringLiteral("Servidor sem cargo cadastrado; não foi possível obter o CBO."));
        return;
    }
    if (!v.admissao.isValid()) {
        erro(v.matricula, nome, QStringLiteral("Servidor sem data de admissão válida."));
        return;
    }
    const QString cbo = FuncaoGeral::PadleftChar(cargo->left(4), QLatin1Char('0'), 5);
    const QDate opcao = v.admissao < kOpcaoMinima ? kOpcaoMinima : v.admissao;

    const QString ocorrencia = ocorrenciaSefip(v.agenteNocivo, !v.outro.isEmpty());

    Currency sem13 = valores.sem13;
    Currency sobre13 = valores.sobre13;
    Currency retido = valores.retido;
    Currency base13 = valores.base13;

    if (!m_comp13 && afast && !afast->codMov.isNull() && afast->codMov != QLatin1String("Q1") && sem13.isZero())
        return;   // leave without pay

    m_reg.SetFuncionario(v.pis, v.categoria, nome, v.admissao, opcao, v.nascimento, v.matricula, v.ctps, v.serie, cbo);

    const bool desligadoNoMes = !m_comp13 && v.desligamento.isValid()
                                && v.desligamento.year() == m_ano.toInt() && v.desligamento.month() == m_mes.toInt();
    if (desligadoNoMes) {
        if (base13.isZero()) {
            const Currency dp = somas.decimoAteMes;
            if (dp > Currency())
                base13 = dp;
        }
        if (m_p.informarDesligados) {
            if (base13.isZero())
                base13 = kUmCentavo;
            if (sem13.isZero())
                sem13 = kUmCentavo;
        }
    }
    const QDate deslOutro = desligamentoOutro.isValid() ? desligamentoOutro : sefipDataZero();
    if (std::llabs(deslOutro.daysTo(v.admissao)) < 15 && sem13 == kUmCentavo)
        sem13 = {};
    const QDate inicioAno(m_ano.toInt(), 1, 1);
    const QDate desl = v.desligamento.isValid() ? v.desligamento : sefipDataZero();
    const qint64 diasTrabalhados = inicioAno.isValid() ? std::llabs(inicioAno.daysTo(desl)) : 0;
    if (diasTrabalhados < 15 && sem13 == kUmCentavo)
        sem13 = {};

    m_reg.Set30Valor(QStringLiteral("  "), ocorrencia, sem13, sobre13, retido, {}, base13, {});
    const QString r30 = m_reg.Registro30();
    const int admissaoKey = v.categoria == 13 ? -1 : chaveData(v.admissao);
    bool r30Falhou = false;
    if (m_reg.br30()) {
        erro(v.matricula, nome, r30);
        r30Falhou = true;
    } else if ((m_comp13 && !base13.isZero()) || (!m_comp13 && (sem13 > Currency() || base13 > Currency()))
               || (diasTrabalhados < 15 && sem13.isZero())) {
        if (!r30.isEmpty())
            detalhe(v, admissaoKey, 30, r30);
    } else {
        // A negative amount is refused by the record's own critique above: here the base is zero, a
        // worker with nothing to declare, not one whose data are missing.
        m_semRemuneracao = true;
        erro(v.matricula, nome, mensagemSemRemuneracaoSefip(m_comp13));
    }

    if (!m_comp13 && !r30Falhou && (afast || desligadoNoMes)) {
        if (v.desligamento.isValid()) {
            const QString codigo = codigoMovimentacao(v.codDeslig);
            if (codigo == QLatin1String("I3")
                && (v.desligamento.month() != m_mesForm.toInt() || v.desligamento.year() != m_ano.toInt()))
                return;
            const bool iOuL = codigo.startsWith(QLatin1Char('I')) || codigo.startsWith(QLatin1Char('L'));
            const int c = v.categoria;
            const QString indicativo = !iOuL ? QString()
                                       : (c == 1 || (c >= 3 && c <= 7)) ? QStringLiteral("S")
                                                                        : QStringLiteral("N");
            m_reg.Set32Valor(codigo, v.desligamento.toString(QStringLiteral("ddMMyyyy")), indicativo);
            const QString r32 = m_reg.Registro32();
            if (m_reg.br32())
                erro(v.matricula, nome, r32);
            else if (!r32.isEmpty() && !sem13.isZero())
                detalhe(v, admissaoKey, 32, r32);
        } else if (afast && m_competencia <= afast->compFim) {
            auto mov = [&](const QString& codigo, const QDate& data) {
                m_reg.Set32Valor(codigo, (data.isValid() ? data : sefipDataZero()).toString(QStringLiteral("ddMMyyyy")),
                                 QString());
                const QString r32 = m_reg.Registro32();
                if (m_reg.br32())
                    erro(v.matricula, nome, r32);
                else if (!r32.isEmpty() && !sem13.isZero())
                    detalhe(v, admissaoKey, 32, r32);
            };
            mov(afast->codMov, afast->inicio);
            if (m_competencia == afast->compFim)
                mov(afast->codRet, afast->fim);
        }
    }
    conferirInss(v, ocorrencia, sem13, base13, retido);
}

void Geracao::conferirInss(const Vinculo& v, const QString& ocorrencia, Currency sem13, Currency base13, Currency retido)
{
    Currency valor;
    if (v.categoria == 13) {
        valor = (m_comp13 ? base13 : sem13) * 11 / 100;
    } else if (!m_comp13) {
        // The payroll's own contribution routine (progressive bands from March 2020), so that
        // the check agrees with what the payroll withheld to the cent.
        valor = calculation::ContribuicaoInss(m_tabelas, m_mes, m_ano, sem13)
                + calculation::ContribuicaoInss(m_tabelas, m_mes, m_ano, base13);
    } else {
        valor = calculation::ContribuicaoInss(m_tabelas, QStringLiteral("13"), m_ano, base13);
    }
    // A table without a ceiling leaves the amount as computed.
    const Currency teto = m_tetoInss;
    if (teto > Currency() && teto < valor)
        valor = teto;
    if (ocorrencia != QLatin1String("  "))
        return;
    const QString msg = conferenciaInss(valor, retido);
    if (!msg.isEmpty())
        erro(v.matricula, nomePessoaArquivo(v.nome), msg);
}

void Geracao::autonomos()
{
    db::Query q = abrir(m_tx,
                        QStringLiteral("SELECT A.CODIGO, A.NOME, A.PIS, A.DATANASC, A.CTPS, A.SERIE_CTPS, L.CATEGORIA, "
                                       "L.CBO, L.AGENT_NOCIV, L.REMUNERACAO FROM AUTONOMOS A "
                                       "JOIN AUTONOMOS_LANCAMENTOS L ON L.CD_AUTONOMO = A.CODIGO "
                                       "WHERE L.ANO_REF = :ANO AND L.MES_REF = :MES ORDER BY A.CODIGO, L.CODIGO"),
                        {{QStringLiteral("ANO"), m_ano}, {QStringLiteral("MES"), m_mes}});
    while (q.next()) {
        ++m_r.autonomos;
        const QString codigo = q.value(0).toString();
        const QString nome = nomePessoaArquivo(q.value(1).toString());
        const QString pis = q.value(2).toString();
        const QString ctps = q.value(4).isNull() ? QString() : q.value(4).toString();
        const QString serie = q.value(5).isNull() ? QString() : q.value(5).toString();
        const QString cboLido = q.value(7).toString();
        const QString cbo = FuncaoGeral::PadleftChar(cboLido.left(4), QLatin1Char('0'), 5);
        if (cbo == QLatin1String("00000")) {
            erroAutonomo(codigo, nome, QStringLiteral("CBO ") + cboLido + QStringLiteral(" do autônomo é inválido"));
            continue;
        }
        const int categoria = int(q.value(6).toInt());
        if (categoria == 0) {
            erroAutonomo(codigo, nome, QStringLiteral("Categoria ") + FuncaoGeral::StrZero(categoria, 2)
                                   + QStringLiteral(" do autônomo é inválida"));
            continue;
        }
        Currency remuneracao = q.value(9).toCurrency();
        if (categoria == 15)
            remuneracao = remuneracao * 20 / 100;
        QString ocorrencia = q.value(8).toString();
        if (ocorrencia == QLatin1String("00"))
            ocorrencia.clear();
        m_reg.SetFuncionario(pis, categoria, nome, QDate(), kOpcaoMinima, q.value(3).toDate(),
                             FuncaoGeral::PadleftChar(codigo, QLatin1Char('0'), 6), ctps, serie, cbo);
        m_reg.Set30Valor(QStringLiteral("  "), ocorrencia, remuneracao, {}, {}, {}, {}, {});
        const QString r30 = m_reg.Registro30();
        if (m_reg.br30())
            erroAutonomo(codigo, nome, r30);
        else if (!r30.isEmpty()) {
            ++m_r.autonomosGravados;
            DetalheSefip& d = m_detalhes.emplace_back();
            d.pis = pis;
            d.admissao = chaveData(QDate());
            d.categoria = categoria;
            d.autonomo = true;
            m_registros.guardar(d, r30.left(360).toLatin1());
        }
    }
}

} // namespace

QString mensagemSemRemuneracaoSefip(bool competencia13)
{
    if (competencia13)
        return QStringLiteral("Sem 13º salário a declarar na competência 13: a base de cálculo do INSS do 13º é zero, "
                              "e o trabalhador não foi gravado no arquivo.");
    return QStringLiteral("Sem remuneração a declarar na competência: a base de cálculo do INSS é zero (nenhum "
                          "provento sujeito ao INSS na folha), e o trabalhador não foi gravado no arquivo.");
}

QString mensagemSefip(const ResultadoSefip& r)
{
    const int total = r.totalFuncionarios + r.autonomos;
    if (total < 1)
        return QStringLiteral("Não foram encontrados registros para o filtro informado; nenhum arquivo foi gravado.");
    const int gravados = r.gravados + r.autonomosGravados;
    const int comErro = r.foraComErro + r.autonomosComErro;
    const int semMovimento = total - gravados - comErro;
    auto trabalhadores = [](int n) {
        return n == 1 ? QStringLiteral("1 trabalhador") : QStringLiteral("%1 trabalhadores").arg(n);
    };
    QString m;
    if (gravados == 0) {
        m = QStringLiteral("Nenhum trabalhador pôde ser gravado: o arquivo SEFIP não foi gerado.");
    } else if (gravados == total) {
        m = QStringLiteral("Processo finalizado: %1 gravados no arquivo.").arg(trabalhadores(gravados));
        if (gravados == 1)
            m = QStringLiteral("Processo finalizado: 1 trabalhador gravado no arquivo.");
    } else {
        m = QStringLiteral("Foram gravados %1 de %2 no arquivo.").arg(gravados).arg(trabalhadores(total));
        if (gravados == 1)
            m = QStringLiteral("Foi gravado 1 de %1 no arquivo.").arg(trabalhadores(total));
    }
    if (comErro == 1)
        m += QStringLiteral(" 1 ficou de fora por falta de dados; a lista de erros e avisos diz qual e o que falta.");
    else if (comErro > 1)
        m += QStringLiteral(" %1 ficaram de fora por falta de dados; a lista de erros e avisos diz quais e o que falta "
                            "a cada um.")
                 .arg(comErro);
    if (semMovimento == 1)
        m += QStringLiteral(" 1 não tem remuneração a declarar na competência.");
    else if (semMovimento > 1)
        m += QStringLiteral(" %1 não têm remuneração a declarar na competência.").arg(semMovimento);
    const bool semCabecalho = std::any_of(r.erros.begin(), r.erros.end(), [](const ErroSefip& e) {
        return e.matricula == QLatin1String("HA00001") || e.matricula == QLatin1String("HE00001");
    });
    if (gravados > 0 && semCabecalho)
        m += QStringLiteral(" O arquivo está sem o registro do responsável ou da empresa, recusado pelos motivos da "
                            "lista de erros e avisos: corrija o cadastro da entidade e gere o arquivo de novo.");
    else if (r.critica && comErro == 0)
        m += QStringLiteral(" Veja os avisos na lista de erros e avisos.");
    return m;
}

QString ParametrosSefip::mes() const
{
    return tipoFolha == QLatin1Char('D') && parcelaFinal ? QStringLiteral("13") : mesForm;
}

QString conferenciaInss(Currency calculado, Currency retido)
{
    const QString a = report::formatNumber(calculado, QStringLiteral("###,###,###,##0.00"));
    const QString b = report::formatNumber(retido, QStringLiteral("###,###,###,##0.00"));
    if (a == b)
        return {};
    const QString mascara = QStringLiteral("###,###,##0.00");
    return QStringLiteral("Inss Retido diferente do valor Calculado :  Valor SEFIP => ")
           + FuncaoGeral::PadleftChar(report::formatNumber(calculado, mascara), QLatin1Char(' '), 10)
           + QStringLiteral(" Valor Retido => ")
           + FuncaoGeral::PadleftChar(report::formatNumber(retido, mascara), QLatin1Char(' '), 10);
}

QString codigoMovimentacao(const QString& codDeslig)
{
    // The register's dismissal causes and the movement codes of the SEFIP manual.
    static const QHash<QString, QString> tabela = {
        // Dismissal with just cause by the employer (H); without just cause (I1), which the FGTS law
        // (Law 8.036/90, arts. 18 and 20, I) also gives the indirect rescission of CLT art. 483.
        {QStringLiteral("10"), QStringLiteral("H")},
        {QStringLiteral("11"), QStringLiteral("I1")},
        {QStringLiteral("20"), QStringLiteral("I1")},
        // End of a fixed-term contract.
        {QStringLiteral("12"), QStringLiteral("I3")},
        // The employee's own request (resignation or exoneration on request).
        {QStringLiteral("21"), QStringLiteral("J")},
        // Transfer without rescission; change of regime.
        {QStringLiteral("30"), QStringLiteral("N1")},
        {QStringLiteral("31"), QStringLiteral("N1")},
        {QStringLiteral("40"), QStringLiteral("M")},
        // A military officer's move to the paid reserve ends the bond: another reason of rescission.
        {QStringLiteral("50"), QStringLiteral("L")},
        // Death (S2); death from a work accident, which the law holds the commuting accident and the
        // occupational disease to be (Law 8.213/91, arts. 20 and 21) (S3).
        {QStringLiteral("60"), QStringLiteral("S2")},
        {QStringLiteral("62"), QStringLiteral("S3")},
        {QStringLiteral("63"), QStringLiteral("S3")},
        {QStringLiteral("64"), QStringLiteral("S3")},
        // Retirement (U1); retirement for disability (U3).
        {QStringLiteral("70"), QStringLiteral("U1")},
        {QStringLiteral("71"), QStringLiteral("U1")},
        {QStringLiteral("72"), QStringLiteral("U1")},
        {QStringLiteral("75"), QStringLiteral("U1")},
        {QStringLiteral("78"), QStringLiteral("U1")},
        {QStringLiteral("79"), QStringLiteral("U1")},
        {QStringLiteral("80"), QStringLiteral("U1")},
        {QStringLiteral("73"), QStringLiteral("U3")},
        {QStringLiteral("74"), QStringLiteral("U3")},
        {QStringLiteral("76"), QStringLiteral("U3")},
    };
    return tabela.value(codDeslig.trimmed());
}

QString ocorrenciaSefip(const QString& agenteNocivo, bool outrosVinculos)
{
    // An empty harmful-agent code counts as "00".
    const QString a = agenteNocivo.trimmed().isEmpty() ? QStringLiteral("00") : agenteNocivo.trimmed();
    if (!outrosVinculos)
        return a == QLatin1String("00") ? QStringLiteral("  ") : a;
    if (a == QLatin1String("00") || a == QLatin1String("01") || a == QLatin1String("05"))
        return QStringLiteral("05");
    if (a == QLatin1String("02") || a == QLatin1String("06"))
        return QStringLiteral("06");
    if (a == QLatin1String("03") || a == QLatin1String("07"))
        return QStringLiteral("07");
    if (a == QLatin1String("04") || a == QLatin1String("08"))
        return QStringLiteral("08");
    // Outside "00".."08": kept as given; record 30 criticises it.
    return a;
}

void ordenarDetalhes(std::vector<DetalheSefip>& detalhes)
{
    // The category as written, with two digits or more.
    const auto categoriaAntes = [](int a, int b) {
        if (a >= 0 && a < 100 && b >= 0 && b < 100)
            return a < b;
        return FuncaoGeral::StrZero(a, 2) < FuncaoGeral::StrZero(b, 2);
    };
    std::stable_sort(detalhes.begin(), detalhes.end(), [&](const DetalheSefip& a, const DetalheSefip& b) {
        if (a.pis != b.pis)
            return a.pis < b.pis;
        if (a.admissao != b.admissao)
            return a.admissao < b.admissao;
        if (a.categoria != b.categoria)
            return categoriaAntes(a.categoria, b.categoria);
        if (a.tipo != b.tipo)
            return a.tipo < b.tipo;
        if (a.autonomo || b.autonomo)
            return !a.autonomo && b.autonomo;
        if (const int c = data::compararComoBanco(a.ordemVinculo, b.ordemVinculo); c != 0)
            return c < 0;
        if (a.admissaoVinculo != b.admissaoVinculo)
            return a.admissaoVinculo < b.admissaoVinculo;
        if (const int c = data::compararComoBanco(a.categoriaVinculo, b.categoriaVinculo); c != 0)
            return c < 0;
        return data::compararTextoComoBanco(a.matricula, b.matricula) < 0;
    });
}

std::vector<LeituraSefip> leiturasSefip(db::Transaction& tx, const ParametrosSefip& p)
{
    Geracao g(tx, p);
    return g.leiturasDoPercurso();
}

ResultadoSefip gerarSefip(db::Transaction& tx, const ParametrosSefip& p, const ProgressoSefip& progresso)
{
    Geracao g(tx, p);
    return g.executar(progresso);
}

} // namespace federal
