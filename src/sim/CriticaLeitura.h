#pragma once
// What the critiques share to read their statements (internal to the critiques).

#include "data/FuncaoGeralSql.h"
#include "sim/CriticaSIM.h"

#include <QDataStream>
#include <QDate>
#include <QTemporaryFile>
#include <QString>

#include <QHash>
#include <QSet>

#include <memory>
#include <span>
#include <vector>

namespace sim::detail {

// A statement's rows, read by column name; a null reads as empty.
class Cursor
{
public:
    Cursor(const ContextoCritica& ctx, const QString& sql, const FuncaoGeral::SqlParams& params)
        : m_q(FuncaoGeral::CriaQryTemp(ctx.tx))
    {
        FuncaoGeral::SelectSQL(*m_q, sql, params, false, ctx.env);
    }
    bool next() { return m_q->next(); }
    QString s(const QString& coluna) const { return m_q->value(coluna).toString(); }
    QDate d(const QString& coluna) const { return m_q->value(coluna).toDate(); }
    bool nulo(const QString& coluna) const { return m_q->isNull(coluna); }
    qint64 i(const QString& coluna) const { return m_q->value(coluna).toInt(); }
    db::Value valor(const QString& coluna) const { return m_q->value(coluna); }

private:
    std::unique_ptr<FuncaoGeral::QryTemp> m_q;
};

// A person's name by the person's number, looked up only for the units that have a finding
// (one statement, prepared once); no person, or none such, reads as empty.
class NomesPessoas
{
public:
    explicit NomesPessoas(const ContextoCritica& ctx)
        : m_q(ctx.tx, QStringLiteral("SELECT NOME FROM FUNCIONARIO WHERE MATRICULA = :PESSOA"))
    {
    }
    QString nome(const db::Value& pessoa)
    {
        if (pessoa.isNull())
            return QString();
        m_q.close();
        m_q.bind(QStringLiteral("PESSOA"), pessoa);
        m_q.execute();
        const QString nome = m_q.next() ? m_q.value(0).toString() : QString();
        m_q.close();
        return nome;
    }

private:
    db::Query m_q;
};

// A unit of the payroll-value critique: a payroll type and a person of a registration's rows.
struct UnidadeAF
{
    QChar tipoFolha;
    qint32 pessoa = 0;
    friend bool operator==(const UnidadeAF& a, const UnidadeAF& b)
    {
        return a.tipoFolha == b.tipoFolha && a.pessoa == b.pessoa;
    }
    friend bool operator<(const UnidadeAF& a, const UnidadeAF& b)
    {
        return a.tipoFolha != b.tipoFolha ? a.tipoFolha.unicode() < b.tipoFolha.unicode() : a.pessoa < b.pessoa;
    }
};

// The registration of one bond as the month sees it. Its text (without trailing blanks) is in
// DadosMes::textos; its paid items and payroll-value units are runs of DadosMes's vectors, each
// starting where the previous registration's ends.
struct MatriculaMes
{
    quint32 inicio = 0;  // the text's first character in DadosMes::textos
    quint8 tamanho = 0;  // its length
    quint8 marcas = 0;   // DadosMes::kPago, kPagoNaoP, kPagoPrevidencia
    quint8 dados = 0;    // DadosMes::kInformaTcm, kTemDadosTcm
    quint8 vinculo = 0;  // what the gauges' totals ask of the bond (lerDadosMes's own)
    quint32 itens = 0;    // its first paid item in DadosMes::itensPagos
    quint32 unidades = 0; // its first unit in DadosMes::unidadesAF
};

// A register's court code as read: `nulo` when the column is null.
struct CodigoTcm
{
    QString valor;
    bool nulo = true;
};

// What several critiques of one run read of the month: the pay rows once (by the competence
// index), the bonds once, the small registers they join (sectors, postings, bond types, organs,
// budget units) once, and the gauges' totals derived from them. The bonds' registrations are held
// in the database's order in flat vectors of small records (their texts in one string), looked
// up by binary search without trailing blanks, as the database compares them; a pay row of a
// registration without a bond concerns no critique and is passed over.
struct DadosMes
{
    enum : quint8 {
        kPago = 1,            // some pay row in the month
        kPagoNaoP = 2,        // some row of a payroll type other than "P"
        kPagoPrevidencia = 4  // such a row under a bond type of the own or both pension schemes ("2", "3")
    };
    enum : quint8 { kInformaTcm = 1, kTemDadosTcm = 2 };
    QString textos;
    std::vector<MatriculaMes> matriculas; // in the database's order of the registrations
    // Per registration sent to the court (sector and posting): the items paid with a value that
    // are active and informed to the court, ascending, each once; and its payroll-value units
    // (rows with a value, of a payroll type other than "P", under a bond type chosen), by payroll
    // type and person, each once.
    std::vector<qint32> itensPagos;
    std::vector<UnidadeAF> unidadesAF;
    QHash<qint32, QString> comBrancos;   // registration index -> as its first pay row read it, when it ends in blanks
    QSet<qint64> setores, lotacoes;      // the sectors and postings sent to the court
    QHash<qint64, QString> regimeVinculo; // VINCULOS.REG_PREV by bond type
    struct VinculoTcm
    {
        QString regPrev, sitFunc;
    };
    QHash<qint64, VinculoTcm> vinculosTcm; // VINCULOS_TCMCE by bond type
    QHash<qint64, CodigoTcm> orgaos;       // ORGAO.CDORG_TCM by organ
    QHash<qint64, CodigoTcm> unidades;     // UNID_ORC.CD_UNID_ORC_TCM by budget unit
    int totalAP = 0;                       // the public-agent critique's bonds
    int totalPrevidencia = 0;              // the pensioner and benefit critiques' bonds
    int totalCR = 0;                       // the concession critique's bonds
    int totalAF = 0;                       // the payroll-value critique's units

    // The registration's index in `matriculas`, -1 when no bond has it.
    qint32 indice(QStringView matricula) const;
    QStringView texto(qint32 i) const
    {
        return QStringView(textos).mid(matriculas[size_t(i)].inicio, matriculas[size_t(i)].tamanho);
    }
    quint8 marcas(const QString& matricula) const;
    std::span<const qint32> itens(qint32 i) const
    {
        const size_t fim = size_t(i) + 1 < matriculas.size() ? matriculas[size_t(i) + 1].itens : itensPagos.size();
        return std::span<const qint32>(itensPagos).subspan(matriculas[size_t(i)].itens, fim - matriculas[size_t(i)].itens);
    }
    std::span<const UnidadeAF> unidadesDe(qint32 i) const
    {
        const size_t fim = size_t(i) + 1 < matriculas.size() ? matriculas[size_t(i) + 1].unidades : unidadesAF.size();
        return std::span<const UnidadeAF>(unidadesAF).subspan(matriculas[size_t(i)].unidades,
                                                             fim - matriculas[size_t(i)].unidades);
    }
    bool informa(qint64 setor, qint64 lotacao) const { return setores.contains(setor) && lotacoes.contains(lotacao); }
};

// What the pensioner and benefit critiques read of one of their bonds.
struct LinhaPrevidencia
{
    QString matricula, nome;
    qint64 vinculo = 0;
    bool semBeneficio = true;
    QString tpBeneficiario, tpBeneficio, numProcesso, tpDep, tpDocDep;
};

// The pensioner and benefit critiques' bonds, gathered by the public-agent critique's read (the
// same bonds in the same order) into a scratch file, so that neither reads them again; memory
// stays flat whatever the number of bonds.
class PrevidenciaReunida
{
public:
    PrevidenciaReunida();
    void gravar(const LinhaPrevidencia& l);
    // Starts a reading from the first bond.
    void reiniciar();
    bool ler(LinhaPrevidencia& l);

private:
    std::unique_ptr<QTemporaryFile> m_arquivo;
    QDataStream m_dados;
};

// A bond of the pensioner and benefit critiques: admitted in the month, or paid in it under a bond
// type of the own or both pension schemes.
bool naPrevidencia(const DadosMes& mes, const QString& matricula, bool semMatricula, const QDate& admissao,
                   const QDate& ini, const QDate& fim);

DadosMes lerDadosMes(const ContextoCritica& ctx, const ParametrosCritica& p);

QString chaveMatricula(const QString& matricula);

// The first and last days of the competence; std::runtime_error when `ano` and `mes` are no
// competence.
QDate inicioCompetencia(const ParametrosCritica& p);
QDate fimCompetencia(const ParametrosCritica& p);

} // namespace sim::detail
