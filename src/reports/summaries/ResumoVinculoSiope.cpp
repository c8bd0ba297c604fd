#include "reports/summaries/ResumoVinculoSiope.h"

#include "data/ChaveMatricula.h"
#include "data/ContribuicoesFolha.h"
#include "data/OrdemBanco.h"
#include "reports/summaries/LeituraFlexivel.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace summaries {

namespace {
namespace vinculosiope_impl {

using data::ExibirLinha;
using data::Figura;
using data::LinhaFechamento;
using data::MontanteFigura;
using data::RegimeFigura;
using data::SelecaoFigura;
using data::ValoresGrupo;
using sys::Currency;

// The pay rows by bond type read without the bond's posting (the budget totals excepted).
const QString kTabelasVinculo = QStringLiteral(
    " FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
    " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA JOIN VINCULOS V ON V.CODIGO = F.VINCULO");

SelecaoFigura selPor(QStringList categorias, RegimeFigura regime)
{
    SelecaoFigura s;
    s.categorias = std::move(categorias);
    s.regime = regime;
    s.soLiquido = false;
    return s;
}

data::CondicaoFiltro juntasPor(std::initializer_list<data::CondicaoFiltro> partes)
{
    data::CondicaoFiltro c;
    for (const auto& x : partes)
        c.append(x);
    return c;
}

data::CondicaoFiltro competenciaPor(const ParametrosResumo& p)
{
    return {QStringLiteral(" AND F.MES_REF = :RV_MES AND F.ANO_REF = :RV_ANO"),
            {{QStringLiteral("RV_MES"), p.mes}, {QStringLiteral("RV_ANO"), p.ano}}};
}

data::CondicaoFiltro tiposPor(const ParametrosResumo& p)
{
    if (p.vinculos.isEmpty())
        throw data::FiltroBaseErro(QStringLiteral("Selecione pelo menos um tipo de vínculo."));
    data::FiltroLista l;
    for (std::int64_t c : p.vinculos)
        l.codigos << QString::number(c);
    l.excluir = false;
    return data::condicaoLista(QStringLiteral("F.VINCULO"), l, QStringLiteral("RV_V"), false);
}

bool parametroSPor(db::Transaction& tx, const char* coluna, int* comandos)
{
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 %1 FROM PARAMS_SYSTEM").arg(QString::fromLatin1(coluna)));
    q.execute();
    if (comandos)
        ++*comandos;
    return q.next() && q.value(0).toString().trimmed() == u"S";
}

db::Query executarPor(db::Transaction& tx, const QString& sql, const data::CondicaoFiltro& c, int* comandos)
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : c.params)
        q.bind(nome, valor);
    q.execute();
    if (comandos)
        ++*comandos;
    return q;
}

// Maternity pay of the general scheme by bond type (category of the event) with ABATER_LM13
// 'S': per bond and payroll, in a final 13th one twelfth of the bond's LM credits of the
// year up to the month, else the group's credits.
void maternidadePorVinculo(db::Transaction& tx, const data::CondicaoFiltro& escopo,
                           QHash<QStringList, ValoresGrupo>& grupos, int* comandos)
{
    db::Query q = executarPor(
        tx,
        QStringLiteral("SELECT X.G0, SUM(X.SALMAT), COUNT(*) FROM (SELECT F.VINCULO AS G0, "
                       "CASE WHEN F.TIPOFOLHA = 'D' AND F.TIPODECIMO = 'F' THEN "
                       "(SELECT COALESCE(SUM(F1.VL_TOTAL_PRO), 0) / 12 FROM FOLHA F1 WHERE F1.ANO_REF = F.ANO_REF "
                       "AND F1.MES_REF <= F.MES_REF AND F1.MATRICULA = F.MATRICULA AND F1.CPROV = 'LM') "
                       "ELSE COALESCE(SUM(F.VL_TOTAL_PRO), 0) END AS SALMAT")
            + kTabelasVinculo + QStringLiteral(" WHERE (P.CPROV = 'LM' OR F.TIPOFOLHA = 'D') AND V.REG_PREV = '1'")
            + escopo.sql
            + QStringLiteral(" GROUP BY F.VINCULO, F.TIPOFOLHA, F.TIPODECIMO, F.ANO_REF, F.MES_REF, F.MATRICULA) X "
                             "GROUP BY X.G0"),
        escopo, comandos);
    while (q.next()) {
        ValoresGrupo& g = grupos[{q.value(0).toString()}];
        g.definir(QStringLiteral("salmat"), q.value(1).toCurrency());
        g.definir(QStringLiteral("qtdeSalmat"), Currency::fromUnits(q.value(2).toInt()));
    }
}

// Maternity pay of the general scheme taken from the first payroll and 13th kind of
// each group (ABATER_LM13 'N'), summed from the figures' pass: the rows of bond types
// REG_PREV '1' whose category is LM (the event's by bond type, the pay row's own by
// modality, which also needs the bond's posting), of the competence and bond types
// chosen; per group the least (TIPOFOLHA, TIPODECIMO, ANO_REF, MES_REF) as the
// database orders them gives the credits and the distinct bonds.
class MaternidadeDoPasse
{
public:
    MaternidadeDoPasse(db::Transaction& tx, ResumoPor por, const ParametrosResumo& p, int* comandos)
        : m_porVinculo(por == ResumoPor::Vinculo), m_ano(p.ano), m_mes(p.mes)
    {
        for (std::int64_t t : p.vinculos)
            m_escolhidos.insert(t);
        db::Query q = executarPor(tx,
                                  QStringLiteral("SELECT 0, CODIGO, CPROV FROM PROVENTOS UNION ALL "
                                                 "SELECT 1, CODIGO, REG_PREV FROM VINCULOS"),
                                  {}, comandos);
        while (q.next()) {
            const bool sim = data::semBrancosFinais(q.value(2).toString()) == (q.value(0).toInt() == 0 ? u"LM" : u"1");
            (q.value(0).toInt() == 0 ? m_eventos : m_tipos).insert(q.value(1).toInt(), sim);
        }
    }

    void ouvir(data::LeituraFiguras& leitura)
    {
        leitura.aCadaLinha({QStringLiteral("F.CD_ORGAO"), QStringLiteral("F.CODIGO_MOD_SIOPE"), QStringLiteral("F.VINCULO"),
                            QStringLiteral("F.CD_PROVENTO"), QStringLiteral("F.CPROV"), QStringLiteral("F.TIPOFOLHA"),
                            QStringLiteral("F.TIPODECIMO"), QStringLiteral("F.ANO_REF"), QStringLiteral("F.MES_REF"),
                            QStringLiteral("F.MATRICULA"), QStringLiteral("F.VL_TOTAL_PRO")},
                           [this](const db::Query& q, const std::vector<int>& l,
                                  const data::LeituraFiguras::VinculoDaLinha& v) { somar(q, l, v); });
    }

    // Sets salmat and qtdeSalmat of every group with maternity rows.
    void concluir(QHash<QStringList, ValoresGrupo>& grupos) const
    {
        for (auto it = m_grupos.cbegin(); it != m_grupos.cend(); ++it) {
            const Folha* primeira = nullptr;
            for (const Folha& f : *it)
                if (!primeira || menor(f, *primeira))
                    primeira = &f;
            ValoresGrupo& g = grupos[it.key()];
            g.definir(QStringLiteral("salmat"), primeira->credito);
            g.definir(QStringLiteral("qtdeSalmat"), Currency::fromUnits(primeira->vinculos.size()));
        }
    }

private:
    struct Folha
    {
        std::array<db::Value, 4> chave; // TIPOFOLHA, TIPODECIMO, ANO_REF, MES_REF
        Currency credito;
        QSet<QString> vinculos;
    };
    static bool menor(const Folha& a, const Folha& b)
    {
        for (size_t i = 0; i < a.chave.size(); ++i)
            if (const int c = data::compararComoBanco(a.chave[i], b.chave[i]); c != 0)
                return c < 0;
        return false;
    }

    void somar(const db::Query& q, const std::vector<int>& l, const data::LeituraFiguras::VinculoDaLinha& v)
    {
        if (!v.existe || (!m_porVinculo && !v.lotacao))
            return;
        const db::Value evento = q.value(l[3]), tipo = q.value(l[2]);
        if (evento.isNull() || tipo.isNull() || !m_tipos.value(tipo.toInt(), false) || !m_escolhidos.contains(tipo.toInt()))
            return;
        const auto e = m_eventos.constFind(evento.toInt());
        if (e == m_eventos.cend())
            return; // JOIN PROVENTOS
        if (m_porVinculo ? !*e : data::semBrancosFinais(q.value(l[4]).toString()) != u"LM")
            return;
        const db::Value ano = q.value(l[7]), mes = q.value(l[8]);
        if (ano.isNull() || mes.isNull() || data::semBrancosFinais(ano.toString()) != m_ano
            || data::semBrancosFinais(mes.toString()) != m_mes)
            return;
        const QStringList grupo = m_porVinculo ? QStringList{tipo.toString()}
                                               : QStringList{q.value(l[0]).toString(), q.value(l[1]).toString()};
        std::vector<Folha>& folhas = m_grupos[grupo];
        const std::array<db::Value, 4> chave{q.value(l[5]), q.value(l[6]), ano, mes};
        auto f = std::find_if(folhas.begin(), folhas.end(), [&](const Folha& x) { return x.chave == chave; });
        if (f == folhas.end()) {
            folhas.push_back(Folha{chave, Currency(), {}});
            f = folhas.end() - 1;
        }
        f->credito += q.value(l[10]).toCurrency(); // null as zero
        if (const db::Value m = q.value(l[9]); !m.isNull())
            f->vinculos.insert(data::semBrancosFinais(m.toString()).toString());
    }

    bool m_porVinculo;
    QString m_ano, m_mes;
    QSet<std::int64_t> m_escolhidos;
    QHash<std::int64_t, bool> m_eventos, m_tipos; // category LM; REG_PREV '1'
    QHash<QStringList, std::vector<Folha>> m_grupos;
};

// What the summary by bond type collects from the pay rows of its payroll.
struct PassagemVinculo
{
    // The other entities' contribution ('OUTRAS' of the general scheme's guide) of the
    // whole selection of kind "2": its sum and the bonds with an amount.
    Currency outras;
    std::int64_t qtdeOutras = 0;
    // By bond type (its code as text): the budgetary and extra-budgetary credits and the
    // DT debits of the pay-row selection, bonds with a posting.
    struct Orcamento
    {
        Currency orcamentario, extraorcamentario, dt;
    };
    QHash<QString, Orcamento> orcamento;
};

// What the summary by bond type collects from the pay rows of its payroll (year, month,
// payroll type), in any order: the other entities' amounts of each bond's payroll, worked
// out from all its rows, with the kind "2" selection `filtro2` tested once a bond when it
// names the register alone, else on the row that stands for the payroll (the contribution
// row's columns are that row's); the budget totals of the rows of the pay-row selection
// `filtro1` whose event, bond, bond's posting and bond type are registered: credits above 0
// of the net-pay events of classification 'O' and 'E', debits of the rows of category DT.
// When the figures' pass can be widened to the payroll's rows (`filtro1` names FOLHA alone)
// and `filtro2` names the register alone, the pass reads them for it (ouvir); else its own
// read of the payroll does (concluir).
class PassagemVinculoLeitura
{
public:
    PassagemVinculoLeitura(db::Transaction& tx, const ParametrosResumo& p, int* comandos)
        : m_tx(tx), m_ano(p.ano), m_mes(p.mes), m_tipoFolha(p.tipoFolha.left(1)), m_filtro1(p.filtro1),
          m_selecao2(renomearParametros(p.filtro2, QStringLiteral("RV2_"))),
          m_porLinha(nomeiaPor(m_selecao2, "F")), m_comandos(comandos),
          m_regras(tx, m_ano + m_mes, m_ano + m_mes, comandos), m_folha(m_regras.folha(m_ano, m_mes, m_tipoFolha))
    {
        // The events' register (net pay, classification), the postings and the bond types.
        QSet<std::int64_t> lotacoes;
        {
            db::Query q = executarPor(tx,
                                      QStringLiteral("SELECT 0, CODIGO, ACUM_LIQUIDO, CLASSIFICACAO FROM PROVENTOS UNION ALL "
                                                     "SELECT 1, CODIGO, NULL, NULL FROM LOTACAO UNION ALL "
                                                     "SELECT 2, CODIGO, NULL, NULL FROM VINCULOS"),
                                      {}, comandos);
            while (q.next()) {
                const std::int64_t codigo = q.value(1).toInt();
                if (q.value(0).toInt() == 1) {
                    lotacoes.insert(codigo);
                } else if (q.value(0).toInt() == 2) {
                    m_tipos.insert(codigo);
                } else {
                    const QString classe = q.value(3).toString();
                    const QStringView c = data::semBrancosFinais(classe);
                    m_eventos.insert(codigo, {data::semBrancosFinais(q.value(2).toString()) == u"S",
                                              c == u"O" ? 0 : c == u"E" ? 1 : -1});
                }
            }
        }
        db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA, VF.LOTACAO, ")
                            + (m_porLinha ? QStringLiteral("0")
                                          : QStringLiteral("IIF(1 = 1") + m_selecao2.sql + QStringLiteral(", 1, 0)"))
                            + QStringLiteral(" FROM VINCULOS_FUNCIONARIO VF"));
        if (!m_porLinha)
            ligar(q, m_selecao2);
        q.execute();
        contar();
        while (q.next()) {
            // A registration met twice keeps its last row, as a table keyed by it would.
            m_porMatricula[m_chaves.chave(q.value(0).toString())] = int(m_selecionados.size());
            m_comLotacao.push_back(!q.value(1).isNull() && lotacoes.contains(q.value(1).toInt()));
            m_selecionados.push_back(q.value(2).toInt() == 1);
        }
        m_somas.resize(m_selecionados.size());
        if (m_porLinha)
            m_selecionadaNaLinha.resize(m_selecionados.size());
    }

    // Asks the figures' pass for the payroll's rows too, read with its selection's at once,
    // when it can widen to them.
    void ouvir(data::LeituraFiguras& leitura)
    {
        if (m_porLinha)
            return; // the kind "2" selection is tested over each row: the own read asks for it
        m_naPassagem = leitura.aCadaLinhaAmpliada(
            {QStringLiteral("F.ANO_REF"), QStringLiteral("F.MES_REF"), QStringLiteral("F.TIPOFOLHA"),
             QStringLiteral("F.MATRICULA"), QStringLiteral("F.CODIGO"), QStringLiteral("F.CD_PROVENTO"),
             QStringLiteral("F.CPROV"), QStringLiteral("F.VL_TOTAL_PRO"), QStringLiteral("F.VL_TOTAL_DSP"),
             QStringLiteral("F.BASE_PM"), QStringLiteral("F.VINCULO"), QStringLiteral("F.TIPODECIMO")},
            folha(), [this](const data::LeituraFiguras::LinhaLida& r, const std::vector<int>& l, bool naSelecao) {
                // The selection's rows of another payroll count for neither.
                const auto igual = [&](int i, const QString& v) {
                    return data::compararTextoComoBanco(r.valor(l[size_t(i)]).toString(), v) == 0;
                };
                if (!igual(0, m_ano) || !igual(1, m_mes) || !igual(2, m_tipoFolha))
                    return;
                const int vinculo = vinculoDaLinha(r.valor(l[3]));
                if (vinculo >= 0)
                    linha(vinculo, naSelecao, false, r.valor(l[4]), r.valor(l[5]), r.valor(l[6]), r.valor(l[7]),
                          r.valor(l[8]), r.valor(l[9]), r.valor(l[10]), r.valor(l[11]));
            });
    }

    // What was collected, the payroll read here when the pass did not read it.
    PassagemVinculo concluir()
    {
        if (!m_naPassagem)
            lerFolha();
        for (size_t i = 0; i < m_somas.size(); ++i) {
            const data::SomasFolhaVinculo somas = m_somas[i].somas();
            if (!somas.naVista() || !(m_porLinha ? m_selecionadaNaLinha[i] : m_selecionados[i]))
                continue;
            const Currency outras = m_folha.outras(somas);
            if (outras == Currency())
                continue;
            m_r.outras += outras;
            ++m_r.qtdeOutras;
        }
        return std::move(m_r);
    }

private:
    struct Evento
    {
        bool liquido = false;
        int classe = -1; // 0 'O', 1 'E'
    };

    static bool nomeiaPor(const data::CondicaoFiltro& c, const char* apelido)
    {
        return QRegularExpression(QStringLiteral("(^|[^A-Za-z0-9_.$])%1\\.").arg(QLatin1String(apelido))).match(c.sql).hasMatch();
    }
    static void ligar(db::Query& q, const data::CondicaoFiltro& c)
    {
        for (const auto& [nome, valor] : c.params)
            if (q.hasParameter(nome))
                q.bind(nome, valor);
    }
    void contar()
    {
        if (m_comandos)
            ++*m_comandos;
    }
    // The payroll's rows.
    data::CondicaoFiltro folha() const
    {
        return {QStringLiteral(" AND F.MES_REF = :RV_MES AND F.ANO_REF = :RV_ANO AND F.TIPOFOLHA = :RV_TF"),
                {{QStringLiteral("RV_MES"), m_mes}, {QStringLiteral("RV_ANO"), m_ano}, {QStringLiteral("RV_TF"), m_tipoFolha}}};
    }
    // The register's bond of a row's registration (-1 when not registered), looked up when
    // it changes from the row before.
    int vinculoDaLinha(const db::Value& matricula)
    {
        if (!m_temMatricula || !(matricula == m_matriculaAnterior)) {
            const auto k = matricula.isNull() ? std::nullopt : m_chaves.procurar(matricula.toString());
            const int* v = k ? m_porMatricula.procurar(*k) : nullptr;
            m_vinculoAnterior = v ? *v : -1;
            m_matriculaAnterior = matricula;
            m_temMatricula = true;
        }
        return m_vinculoAnterior;
    }

    // One pay row of the payroll: its bond (-1 when not registered), whether the pay-row
    // selection holds it, whether the kind "2" selection does (read over the row), its columns.
    void linha(int vinculo, bool naSelecao, bool naSelecao2, const db::Value& codigo, const db::Value& evento,
               const db::Value& cprov, const db::Value& pro, const db::Value& dsp, const db::Value& basePm,
               const db::Value& tipo, const db::Value& decimo)
    {
        if (vinculo < 0)
            return; // both read the bonds' register
        if (m_primeira || !(tipo == m_tipoAnterior)) {
            m_tipoRegistrado = !tipo.isNull() && m_tipos.contains(tipo.toInt());
            m_orcamento = nullptr;
            m_tipoAnterior = tipo;
            m_primeira = false;
        }
        const QString categoria = cprov.toString();
        // The bond's payroll's amounts (of a bond the kind "2" selection may hold).
        if (const data::EventoContribuicao* e = m_porLinha || m_selecionados[size_t(vinculo)] ? m_folha.evento(evento) : nullptr) {
            // The row alone, then added to the bond's payroll.
            data::SomasFolhaVinculo somasLinha;
            somasLinha.somar(
                *e, codigo.toInt(), categoria, [&] { return pro.toCurrency(); }, [&] { return dsp.toCurrency(); },
                [&] { return basePm; });
            data::SomasOutrasVinculo& s = m_somas[size_t(vinculo)];
            if (s.juntar(somasLinha)) {
                s.representar(tipo, decimo);
                if (m_porLinha)
                    m_selecionadaNaLinha[size_t(vinculo)] = naSelecao2;
            }
        }
        if (!naSelecao || !m_tipoRegistrado || !m_comLotacao[size_t(vinculo)] || evento.isNull())
            return;
        const auto e = m_eventos.constFind(evento.toInt());
        if (e == m_eventos.cend())
            return;
        // A bond type is a group once a row of it is kept, whatever that row's figures.
        if (!m_orcamento)
            m_orcamento = &m_r.orcamento[m_tipoAnterior.toString()];
        if (data::semBrancosFinais(categoria) == u"DT")
            m_orcamento->dt += dsp.toCurrency();
        const Currency credito = pro.toCurrency();
        if (e->liquido && e->classe >= 0 && credito > Currency())
            (e->classe == 0 ? m_orcamento->orcamentario : m_orcamento->extraorcamentario) += credito;
    }

    // The payroll's rows read here, each marked by whether the selections hold it.
    void lerFolha()
    {
        const bool juntarVf = m_porLinha || nomeiaPor(m_filtro1, "VF");
        const data::CondicaoFiltro f = folha();
        db::Query q(m_tx, QStringLiteral("SELECT F.MATRICULA, F.CODIGO, F.CD_PROVENTO, F.CPROV, F.VL_TOTAL_PRO, "
                                         "F.VL_TOTAL_DSP, F.BASE_PM, F.VINCULO, F.TIPODECIMO, IIF(1 = 1")
                              + m_filtro1.sql + QStringLiteral(", 1, 0), ")
                              + (m_porLinha ? QStringLiteral("IIF(1 = 1") + m_selecao2.sql + QStringLiteral(", 1, 0)")
                                            : QStringLiteral("0"))
                              + QStringLiteral(" FROM FOLHA F")
                              + (juntarVf ? QStringLiteral(" LEFT JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA")
                                          : QString())
                              + QStringLiteral(" WHERE 1 = 1") + f.sql);
        ligar(q, f);
        ligar(q, m_filtro1);
        if (m_porLinha)
            ligar(q, m_selecao2);
        q.execute();
        contar();
        while (q.next()) {
            const int vinculo = vinculoDaLinha(q.value(0));
            if (vinculo < 0)
                continue;
            linha(vinculo, q.value(9).toInt() == 1, q.value(10).toInt() == 1, q.value(1), q.value(2), q.value(3),
                  q.value(4), q.value(5), q.value(6), q.value(7), q.value(8));
        }
    }

    db::Transaction& m_tx;
    QString m_ano, m_mes, m_tipoFolha;
    data::CondicaoFiltro m_filtro1, m_selecao2;
    bool m_porLinha;
    int* m_comandos;
    data::ContribuicoesFolha m_regras;
    data::FolhaContribuicoes& m_folha;
    std::vector<data::SomasOutrasVinculo> m_somas; // of each bond of the register
    std::vector<bool> m_selecionadaNaLinha;      // the kind "2" selection over the standing row
    QHash<std::int64_t, Evento> m_eventos;
    QSet<std::int64_t> m_tipos;
    data::ChavesMatricula m_chaves;
    data::PorChave<int> m_porMatricula; // the register's bond of each registration's key
    std::vector<bool> m_selecionados, m_comLotacao;
    bool m_naPassagem = false;
    // The row before's registration and its bond.
    bool m_temMatricula = false;
    db::Value m_matriculaAnterior;
    int m_vinculoAnterior = -1;
    // The row before: its bond type, whether registered, its budget totals once a row of it is kept.
    bool m_primeira = true;
    db::Value m_tipoAnterior;
    bool m_tipoRegistrado = false;
    PassagemVinculo::Orcamento* m_orcamento = nullptr;
    PassagemVinculo m_r;
};

LinhaFechamento linhaPor(const char* rotulo, const char* nome, ExibirLinha exibir, const char* qtde = nullptr,
                      const char* mascara = "###,###,##0.00")
{
    LinhaFechamento l = LinhaFechamento::figura(QString::fromUtf8(rotulo), QString::fromLatin1(nome), exibir);
    l.mascara = QString::fromLatin1(mascara);
    if (qtde)
        l.qtde = QString::fromLatin1(qtde);
    return l;
}

LinhaFechamento comTaxaPor(LinhaFechamento l, QString texto)
{
    l.taxa = [texto = std::move(texto)](const ValoresGrupo&) { return texto; };
    return l;
}

LinhaFechamento seBaseInssPor(LinhaFechamento l)
{
    l.tambem = [](const ValoresGrupo& g) { return !g.valor(QStringLiteral("baseInss")).isZero(); };
    return l;
}

Currency menosAuxiliosPor(const ValoresGrupo& g, const char* de)
{
    return g.valor(QString::fromLatin1(de)) - g.valor(QStringLiteral("salfamPm")) - g.valor(QStringLiteral("salmatPm"))
           - g.valor(QStringLiteral("salfam")) - g.valor(QStringLiteral("salmat"));
}

} // namespace vinculosiope_impl
} // namespace

using namespace vinculosiope_impl;

namespace {
namespace vinculosiope_sql {

const QString kComum = QStringLiteral(
    "SELECT COUNT(DISTINCT(F.MATRICULA)) QTDE_VINC, SUM(F.VL_TOTAL_PRO) TOTAL_PROVENTOS, "
    "SUM(F.VL_TOTAL_DSP) TOTAL_DESPESAS, COALESCE(SUM(F.VL_TOTAL_PRO),0) - COALESCE(SUM(F.VL_TOTAL_DSP),0) TOTAL_LIQUIDO, ");
const QString kEvento = QStringLiteral(
    " COALESCE(CAST(COUNT(F.CD_PROVENTO) AS NUMERIC(10,2)),0) QTDE, P.NOME NPROV, F.ANO_REF, F.MES_REF, F.CD_PROVENTO, "
    "P.TIPO, F.ANO_REF||F.MES_REF COMP ");

} // namespace vinculosiope_sql
} // namespace

data::CondicaoFiltro sqlResumoVinculo(const ParametrosResumo& p)
{
    using namespace vinculosiope_sql;
    data::CondicaoFiltro c{kComum + QStringLiteral("F.VINCULO VCODIGO, V.NOME VNOME, V.CODIGO CODVINC,") + kEvento
                               + QStringLiteral(" FROM FOLHA F JOIN VINCULOS V ON V.CODIGO = F.VINCULO"
                                                " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                                                " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                                                " WHERE P.ACUM_LIQUIDO = 'S'"),
                           {}};
    c.append(p.filtro1);
    c.sql += QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, F.VINCULO, V.NOME, V.CODIGO, P.TIPO, P.ORDEM, P.NOME, "
                            "F.CD_PROVENTO ORDER BY F.VINCULO, P.TIPO, P.ORDEM, F.CD_PROVENTO, F.ANO_REF, F.MES_REF");
    return c;
}

data::CondicaoFiltro sqlResumoModSiope(const ParametrosResumo& p)
{
    using namespace vinculosiope_sql;
    data::CondicaoFiltro c{
        kComum
            + QStringLiteral("F.CODIGO_MOD_SIOPE SCODIGO, O.CODIGO OCODIGO, S.NUMERO NUM_SETOR, O.NUM_ORGAO, "
                             "S.DESCRICAO SNOME, O.NOME ONOME, '' REF,")
            + kEvento
            + QStringLiteral(" FROM FOLHA F JOIN MODALIDADE_SIOPE S ON S.CODIGO = F.CODIGO_MOD_SIOPE"
                             " JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO"
                             " JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE JOIN CARGOS C ON C.CODIGO = F.CD_CARGO"
                             " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                             " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                             " WHERE P.ACUM_LIQUIDO = 'S' AND (F.CODIGO_MOD_SIOPE IS NOT NULL)"),
        {}};
    c.append(p.filtro1);
    c.sql += QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, O.CODIGO, O.NUM_ORGAO, O.NOME, F.CODIGO_MOD_SIOPE, "
                            "S.NUMERO, S.DESCRICAO, P.TIPO, P.ORDEM, P.NOME, F.CD_PROVENTO "
                            "ORDER BY O.CODIGO, F.CODIGO_MOD_SIOPE, P.TIPO, P.ORDEM, F.CD_PROVENTO, F.ANO_REF, F.MES_REF");
    return c;
}

FigurasPorTipo::FigurasPorTipo(db::Transaction& tx, ResumoPor por, const ParametrosResumo& p,
                               FuncaoGeral::MotorBases& motor, int* comandos,
                               const std::function<void(data::LeituraFiguras&)>& ouvir)
    : m_taxas(lerTaxasResumo(tx, p.ano, p.mes, comandos))
{
    const bool porVinculo = por == ResumoPor::Vinculo;
    const QStringList grupo = porVinculo ? QStringList{QStringLiteral("F.VINCULO")}
                                         : QStringList{QStringLiteral("F.CD_ORGAO"), QStringLiteral("F.CODIGO_MOD_SIOPE")};
    // The group condition: the chosen bond types, the competence and the pay-row selection.
    const data::CondicaoFiltro escopo = juntasPor({tiposPor(p), competenciaPor(p), p.filtro1});
    const bool abaterLm13 = parametroSPor(tx, "ABATER_LM13", comandos);

    SelecaoFigura inss = selPor({}, RegimeFigura::PatronalGeral);
    inss.sinais = {QStringLiteral("INSS")};
    inss.comDp = true;
    SelecaoFigura rat = inss;
    rat.regime = RegimeFigura::RatGeral;
    // By bond type the RAT base is the INSS events alone; by modality category DP counts too.
    rat.comDp = !porVinculo;
    SelecaoFigura banco;
    banco.contraCheque = QStringLiteral("N");
    SelecaoFigura cc;
    cc.contraCheque = QStringLiteral("S");
    const std::vector<Figura> somas = {
        {QStringLiteral("baseInss"), inss, MontanteFigura::Liquido},
        {QStringLiteral("qtdeInss"), inss, MontanteFigura::Vinculos},
        {QStringLiteral("baseRat"), rat, MontanteFigura::Liquido},
        {QStringLiteral("qtdeRat"), rat, MontanteFigura::Vinculos},
        {QStringLiteral("salfam"), selPor({QStringLiteral("SF")}, RegimeFigura::RegimeGeral), MontanteFigura::Creditos},
        {QStringLiteral("qtdeSalfam"), selPor({QStringLiteral("SF")}, RegimeFigura::RegimeGeral), MontanteFigura::Vinculos},
        {QStringLiteral("salfamPm"), selPor({QStringLiteral("SF")}, RegimeFigura::Proprio), MontanteFigura::Creditos},
        {QStringLiteral("qtdeSalfamPm"), selPor({QStringLiteral("SF")}, RegimeFigura::Proprio), MontanteFigura::Vinculos},
        {QStringLiteral("salmatPm"), selPor({QStringLiteral("LM")}, RegimeFigura::Proprio), MontanteFigura::Creditos},
        {QStringLiteral("qtdeSalmatPm"), selPor({QStringLiteral("LM")}, RegimeFigura::Proprio), MontanteFigura::Vinculos},
        {QStringLiteral("faltas"), selPor({QStringLiteral("FA")}, RegimeFigura::Todos), MontanteFigura::Debitos},
        {QStringLiteral("banco"), banco, MontanteFigura::Liquido},
        {QStringLiteral("qtdeBanco"), banco, MontanteFigura::Vinculos},
        {QStringLiteral("contraCheque"), cc, MontanteFigura::Liquido},
        {QStringLiteral("qtdeContraCheque"), cc, MontanteFigura::Vinculos},
        {QStringLiteral("vinculos"), selPor({}, RegimeFigura::Todos), MontanteFigura::Vinculos},
    };
    const QStringList nomesSomas = [&] {
        QStringList l;
        for (const Figura& f : somas)
            l << f.nome;
        return l;
    }();

    SelecaoFigura pm = selPor({}, RegimeFigura::ProprioPatronal);
    pm.sinais = {QStringLiteral("AC_PMSS")};
    // The sums, FGTS, the own-scheme base and the harmful agent in one pass over the
    // pay-row selection's rows, the competence and bond types met per row. By bond type
    // the sums and FGTS take the bonds without a posting too; the own-scheme base reads
    // its bonds by their posting.
    const QString comp = p.ano + p.mes;
    const data::RestricaoLinhas restricao{comp, comp, p.vinculos};
    data::LeituraFiguras leitura(motor);
    data::EscopoFiguras escopoSomas{p.filtro1, grupo};
    escopoSomas.semLotacao = porVinculo;
    data::FigurasFolha f(tx, escopoSomas, comandos);
    leitura.restringir(f, restricao);
    leitura.somar(f, somas);
    leitura.lerFgts(f, QStringLiteral("fgts"), QStringLiteral("qtdeFgts"));
    data::FigurasFolha b(tx, data::EscopoFiguras{p.filtro1, grupo}, comandos);
    leitura.restringir(b, restricao);
    leitura.lerBasePropria(b, QStringLiteral("basePm"),
                           porVinculo ? data::DecimoRescisao::ComoE : data::DecimoRescisao::ComoNormal, pm);
    leitura.lerAgenteNocivo(b, QStringLiteral("agente"));
    // Maternity pay of the first payroll group from the pass; the twelfths of a final 13th
    // (ABATER_LM13 'S') read other competences: their own statement.
    std::optional<MaternidadeDoPasse> maternidade;
    if (!abaterLm13) {
        maternidade.emplace(tx, por, p, comandos);
        maternidade->ouvir(leitura);
    }
    // By bond type the budget totals and the other entities (below) come from the payroll's rows.
    std::optional<PassagemVinculoLeitura> passagem;
    if (porVinculo) {
        passagem.emplace(tx, p, comandos);
        passagem->ouvir(leitura);
    }
    if (ouvir)
        ouvir(leitura);
    leitura.ler();
    juntar(f, nomesSomas + QStringList{QStringLiteral("fgts"), QStringLiteral("qtdeFgts")});
    juntar(b, {QStringLiteral("basePm"), QStringLiteral("agente")});
    if (maternidade) {
        maternidade->concluir(m_grupos);
    } else if (porVinculo) {
        maternidadePorVinculo(tx, escopo, m_grupos, comandos);
    } else {
        // Under the group condition (its own statement: the twelfths stay the database's).
        data::FigurasFolha m(tx, data::EscopoFiguras{escopo, grupo}, comandos);
        SelecaoFigura lm = selPor({}, RegimeFigura::RegimeGeral);
        lm.categoriasLinha = {QStringLiteral("LM")};
        m.lerMaternidade(QStringLiteral("salmat"), data::MaternidadeGeral::Decimo, lm, QStringLiteral("qtdeSalmat"));
        juntar(m, {QStringLiteral("salmat"), QStringLiteral("qtdeSalmat")});
    }

    if (porVinculo) {
        // ---- budget totals (v_filtro and the bond type, bonds with a posting) and the other
        // entities (the whole selection of kind "2", the same in every group)
        const bool abaterDt = parametroSPor(tx, "ABATER_DT", comandos);
        const PassagemVinculo lida = passagem->concluir();
        for (auto it = lida.orcamento.cbegin(); it != lida.orcamento.cend(); ++it) {
            ValoresGrupo& g = m_grupos[{it.key()}];
            g.definir(QStringLiteral("orcamentario"), it->orcamentario - (abaterDt ? it->dt : Currency()));
            g.definir(QStringLiteral("extraorcamentario"), it->extraorcamentario);
        }
        const Currency qtde = Currency::fromUnits(lida.qtdeOutras);
        m_comuns.definir(QStringLiteral("outras"), lida.outras);
        m_comuns.definir(QStringLiteral("qtdeOutras"), qtde);
        for (auto it = m_grupos.begin(); it != m_grupos.end(); ++it) {
            it->definir(QStringLiteral("outras"), lida.outras);
            it->definir(QStringLiteral("qtdeOutras"), qtde);
        }
    }

    // ---- rates: employer INSS and RAT of the entity, the own scheme's of the competence
    const TaxasResumo t = m_taxas;
    for (auto it = m_grupos.begin(); it != m_grupos.end(); ++it) {
        ValoresGrupo& g = *it;
        const Currency baseRat = g.valor(QStringLiteral("baseRat"));
        g.definir(QStringLiteral("patronal"), percentual(g.valor(QStringLiteral("baseInss")), t.inssEmpresa));
        g.definir(QStringLiteral("rat"), t.fap > Currency() ? percentual(baseRat, percentual(t.rat, t.fap * 100))
                                                            : percentual(baseRat, t.rat));
        const Currency pmBase = g.valor(QStringLiteral("basePm"));
        g.definir(QStringLiteral("ptrPm"), percentual(pmBase, t.percPmss));
        g.definir(QStringLiteral("reservaPm"), percentual(pmBase, t.fundoReserva));
    }
}

void FigurasPorTipo::juntar(data::FigurasFolha& f, const QStringList& nomes)
{
    f.completar([&](const QStringList& chave, ValoresGrupo& v) {
        ValoresGrupo& g = m_grupos[chave];
        for (const QString& n : nomes)
            if (v.tem(n))
                g.definir(n, v.valor(n));
    });
}

const data::ValoresGrupo& FigurasPorTipo::grupo(const QStringList& chave) const
{
    const auto it = m_grupos.constFind(chave);
    return it == m_grupos.cend() ? m_comuns : *it;
}

std::vector<data::LinhaFechamento> linhasResumoPor(ResumoPor por, const TaxasResumo& t)
{
    const bool porVinculo = por == ResumoPor::Vinculo;
    const char* kTotais = "###,###,##0.00;-###,###,##0.00";
    const char* kForcado = "###,###,###,#00.00";
    std::vector<LinhaFechamento> l;
    l.push_back(linhaPor("Total de Proventos", "proventos", ExibirLinha::Sempre, nullptr, kTotais));
    l.push_back(linhaPor("Total de Descontos", "descontos", ExibirLinha::Sempre, nullptr, kTotais));
    l.push_back(linhaPor("Total Líquido", "liquido", ExibirLinha::Sempre, nullptr, kTotais));
    l.push_back(seBaseInssPor(linhaPor("Base de Cálculo p/ Inss", "baseInss", ExibirLinha::Sempre, nullptr,
                                 "###,###,###,#0.00")));
    l.push_back(linhaPor("Total Sal. Família INSS", "salfam", ExibirLinha::DiferenteDeZero, "qtdeSalfam"));
    l.push_back(linhaPor("Total Sal. Maternidade INSS", "salmat", ExibirLinha::DiferenteDeZero, "qtdeSalmat"));
    l.push_back(seBaseInssPor(comTaxaPor(linhaPor("INSS Empresa", "patronal", ExibirLinha::Sempre, "qtdeInss", kForcado),
                                   u'(' + data::textoTaxa(t.inssEmpresa) + QStringLiteral("%)"))));
    l.push_back(linhaPor("Agente Nocivo", "agente", porVinculo ? ExibirLinha::MaiorQueZero : ExibirLinha::DiferenteDeZero));
    l.push_back(seBaseInssPor(comTaxaPor(linhaPor("Alíquota RAT", "rat", ExibirLinha::Sempre, "qtdeRat", kForcado),
                                   rotuloRatResumo(t))));
    if (porVinculo)
        l.push_back(comTaxaPor(linhaPor("Total Outras Entidades", "outras", ExibirLinha::Sempre, "qtdeOutras", "###,##0.00"),
                            u'(' + data::textoTaxa(t.percOutras) + QStringLiteral("%)")));
    l.push_back(linhaPor("Base p/ Prev. Municipal", "basePm", ExibirLinha::DiferenteDeZero));
    l.push_back(linhaPor("Total Sal. Fam. Prev. Mun.", "salfamPm", ExibirLinha::DiferenteDeZero, "qtdeSalfamPm"));
    l.push_back(linhaPor("Total Sal. Mat. Prev. Mun.", "salmatPm", ExibirLinha::DiferenteDeZero, "qtdeSalmatPm"));
    l.push_back(comTaxaPor(linhaPor("Valor Patronal Prev. Municipal", "ptrPm", ExibirLinha::MaiorQueZero),
                        QStringLiteral("( ") + data::textoTaxa(t.percPmss) + QStringLiteral("% )")));
    LinhaFechamento reserva = comTaxaPor(linhaPor("Fundo Reserva Prev. Municipal", "reservaPm", ExibirLinha::Sempre),
                                      u'(' + data::textoTaxa(t.fundoReserva) + QStringLiteral("%)"));
    reserva.tambem = [](const ValoresGrupo& g) { return g.valor(QStringLiteral("ptrPm")) > Currency(); };
    l.push_back(reserva);
    const auto bruto = [](const ValoresGrupo& g) { return menosAuxiliosPor(g, "proventos") - g.valor(QStringLiteral("faltas")); };
    if (porVinculo) {
        l.push_back(LinhaFechamento::formula(QStringLiteral("Total Líquido menos Sal Fam, Lic. Mat e Faltas"),
                                             [](const ValoresGrupo& g) { return menosAuxiliosPor(g, "liquido"); }));
        l.push_back(LinhaFechamento::formula(QStringLiteral("Total Proventos menos Sal. Fam , Lic Mat e Faltas"), bruto));
    } else {
        l.push_back(LinhaFechamento::formula(QStringLiteral("Bruto menos SF, LM e FA"), bruto));
    }
    l.push_back(linhaPor("Total FGTS", "fgts", ExibirLinha::DiferenteDeZero, "qtdeFgts"));
    if (porVinculo) {
        l.push_back(linhaPor("Total Orçamentário", "orcamentario", ExibirLinha::Sempre));
        l.push_back(linhaPor("Total Extra Orçamentário", "extraorcamentario", ExibirLinha::Sempre));
    }
    l.push_back(linhaPor("Total de Vínculos:", "vinculos", ExibirLinha::Sempre, nullptr, "0"));
    l.push_back(linhaPor("Pagamento em Banco:", "banco", ExibirLinha::DiferenteDeZero, "qtdeBanco", kForcado));
    l.push_back(linhaPor("Pagamento em Contra Cheque:", "contraCheque", ExibirLinha::DiferenteDeZero, "qtdeContraCheque",
                      kForcado));
    return l;
}

} // namespace summaries
