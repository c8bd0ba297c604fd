/*
 * Answers a payroll listing's questions about its employees, mostly from tables read whole on
 * first use and then kept in memory. preparar triggers the reads its options call for by asking
 * with blank keys and dropping the answers; without it the first real question does so.
 * Registrations are trimmed both when stored and when looked up, so padded columns still match.
 * Payslip figures come from m_cc and overdue-vacation captions from m_vencidas, on the same
 * transaction, and comandos adds their statement counts to the one abrir keeps.
 */
#include "reports/listings/FigurasListagem.h"

#include "data/TextosFolha.h"
#include "platform/report/Format.h"

namespace listings {

namespace {

// Compares the trimmed code exactly: "D " gives "D-Decreto", while a lowercase "d" or any unlisted
// code gives an empty text.
QString tipoExpediente(const QString& tipo)
{
    const QString t = tipo.trimmed();
    if (t == u"A")
        return QStringLiteral("A-Ato");
    if (t == u"D")
        return QStringLiteral("D-Decreto");
    if (t == u"P")
        return QStringLiteral("P-Portaria");
    if (t == u"C")
        return QStringLiteral("C-Contrato");
    return {};
}

// A responsible person's name that names nobody.
bool semResponsavel(const QString& nome)
{
    // Upper-casing first makes "Indefinido " count as nobody too; a null name trims to empty and
    // counts as well.
    const QString n = nome.trimmed().toUpper();
    return n.isEmpty() || n == u"INDETERMINADO" || n == u"INDEFINIDO" || n == u"NULO";
}

} // namespace

FigurasListagem::FigurasListagem(db::Transaction& tx) : m_tx(tx), m_cc(tx), m_vencidas(tx) {}

// Runs the statement before handing it back, so callers go straight to next(). The counter moves
// after execute returns, so a statement that throws is not counted.
db::Query FigurasListagem::abrir(const QString& sql, const FuncaoGeral::SqlParams& params)
{
    db::Query q(m_tx, sql);
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    ++m_comandos;
    return q;
}

void FigurasListagem::configuracao()
{
    if (m_configLida)
        return;
    // Set before the read, so an empty PARAMS_SYSTEM is not queried again at each call: the flag
    // stays false and the signatures blank.
    m_configLida = true;
    db::Query q = abrir(QStringLiteral("SELECT FIRST 1 REL_ORG_UO_FON_SET, ASS1, ASS2, ASS3, CARGOASS1, CARGOASS2, "
                                       "CARGOASS3 FROM PARAMS_SYSTEM ORDER BY CODIGO"));
    if (!q.next())
        return;
    m_numerado = q.value(0).toInt() == 1;
    // Names sit in columns 1 to 3 and posts in 4 to 6, so index 1 pairs ASS2 (column 2) with
    // CARGOASS2 (column 5).
    for (int i = 0; i < 3; ++i) {
        m_assinaturas.nome[size_t(i)] = q.value(1 + i).toString().trimmed();
        m_assinaturas.cargo[size_t(i)] = q.value(4 + i).toString().trimmed();
    }
}

void FigurasListagem::preparar(const QString& ano, const QString& mes, const QString& tipoFolha, bool bases,
                               bool ferias, bool expediente, bool beneficio, bool responsaveis)
{
    configuracao();
    const QString comp = ano + mes;
    m_cc.adicionalNoturno();
    m_cc.codigoAfastamento(QString(), comp, comp);
    m_cc.mesesDecimo(ano, mes, QString());
    m_cc.dependentes(0, ano, mes, true);
    if (bases)
        m_cc.bases(ano, mes, tipoFolha, QString(), 0, QString(), {});
    if (ferias)
        feriasNoMes(ano, mes, QString());
    // The parameter hides the method of the same name, hence this->.
    if (expediente)
        this->expediente(QString());
    if (beneficio)
        tipoBeneficio(QString());
    // Organ 0 loads the organs and, unless that code has a usable name, the entity's GESTOR as
    // well.
    if (responsaveis)
        responsavel(0);
}

bool FigurasListagem::numerado()
{
    configuracao();
    return m_numerado;
}

const Assinaturas& FigurasListagem::assinaturas()
{
    configuracao();
    return m_assinaturas;
}

Responsavel FigurasListagem::responsavel(std::int64_t orgao, bool comoGravado)
{
    if (!m_orgaos) {
        m_orgaos.emplace();
        db::Query q = abrir(QStringLiteral("SELECT CODIGO, RESPONSAVEL, CARGO_RESP FROM ORGAO"));
        while (q.next())
            m_orgaos->insert(q.value(0).toInt(), {q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
    }
    const auto it = m_orgaos->constFind(orgao);
    // Tested before the fallback, so a recorded "INDEFINIDO" comes back as it is and ENTIDADE is
    // not read.
    if (comoGravado)
        return it != m_orgaos->cend() ? *it : Responsavel{};
    if (it != m_orgaos->cend() && !semResponsavel(it->nome))
        return *it;
    // Read only once some organ names nobody or is missing from ORGAO. With no default entity the
    // blank entry stays and later calls return it without asking again.
    if (!m_gestor) {
        m_gestor.emplace();
        db::Query q = abrir(QStringLiteral("SELECT GESTOR, CARGO_GEST FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
        if (q.next())
            *m_gestor = {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    }
    return *m_gestor;
}

std::optional<ExpedienteNomeacao> FigurasListagem::expediente(const QString& matricula)
{
    if (!m_expedientes) {
        m_expedientes.emplace();
        db::Query q = abrir(QStringLiteral("SELECT MATRICULA, NUM_EXPED, DATA_EXPED, TIPO_EXPED FROM FUNCIONARIO_TCMCE "
                                           "WHERE MATRICULA IS NOT NULL ORDER BY MATRICULA, CODIGO"));
        while (q.next()) {
            const QString m = q.value(0).toString().trimmed();
            // Rows come in CODIGO order within a registration, so keeping the first makes the
            // lowest CODIGO win; a plain insert would leave the highest.
            if (!m_expedientes->contains(m))
                m_expedientes->insert(m, {q.value(1).toString().trimmed(), q.value(2).toDate(),
                                          tipoExpediente(q.value(3).toString())});
        }
    }
    const auto it = m_expedientes->constFind(matricula.trimmed());
    return it == m_expedientes->cend() ? std::nullopt : std::optional<ExpedienteNomeacao>(*it);
}

QString FigurasListagem::tipoBeneficio(const QString& matricula)
{
    if (!m_beneficios) {
        m_beneficios.emplace();
        db::Query q = abrir(QStringLiteral("SELECT MATRICULA, TPBENEFICIO FROM BENEFICIO_RPPS "
                                           "WHERE MATRICULA IS NOT NULL ORDER BY MATRICULA, CODIGO"));
        while (q.next()) {
            const QString m = q.value(0).toString().trimmed();
            // First row by CODIGO wins here too. The map holds the printed text, already
            // translated from the raw type.
            if (!m_beneficios->contains(m))
                m_beneficios->insert(m, data::textoTipoBeneficio(q.value(1).toString()));
        }
    }
    return m_beneficios->value(matricula.trimmed());
}

bool FigurasListagem::feriasNoMes(const QString& ano, const QString& mes, const QString& matricula)
{
    const QString chave = ano + mes;
    auto it = m_ferias.find(chave);
    if (it == m_ferias.end()) {
        QSet<QString> comFerias;
        // A month such as "13", or text that is no number (toInt gives 0), makes an invalid date:
        // no statement runs and an empty set is cached for that key.
        const QDate inicio(ano.toInt(), mes.toInt(), 1);
        if (inicio.isValid()) {
            // Half-open range: for December 2024 INI is 2024-12-01 and FIM 2025-01-01, so a
            // vacation begun in November and still running is not in the set.
            db::Query q = abrir(QStringLiteral("SELECT DISTINCT MATRICULA FROM FERIAS WHERE GOZOINI >= :INI "
                                               "AND GOZOINI < :FIM"),
                                {{QStringLiteral("INI"), inicio}, {QStringLiteral("FIM"), inicio.addMonths(1)}});
            while (q.next())
                comFerias.insert(q.value(0).toString().trimmed());
        }
        it = m_ferias.insert(chave, comFerias);
    }
    return it->contains(matricula.trimmed());
}

QString FigurasListagem::observacao(const QString& ano, const QString& mes, const QString& matricula, bool ferias)
{
    const QString comp = ano + mes;
    const QString m = matricula.trimmed();
    // A covering leave decides the note, even one whose code has none.
    const QString codigo = m_cc.codigoAfastamento(m, comp, comp);
    if (!codigo.isEmpty())
        return data::notaAfastamento(codigo);
    if (ferias && feriasNoMes(ano, mes, m))
        return QStringLiteral("GOZANDO FÉRIAS");
    return {};
}

BasesListagem FigurasListagem::bases(const QString& ano, const QString& mes, const QString& tipoFolha,
                                     const QString& matricula, std::int64_t tipoVinculo, const QString& fixarBasePm,
                                     sys::Currency basePm)
{
    const payslips::BasesContraCheque c =
        m_cc.bases(ano, mes, tipoFolha, matricula.trimmed(), tipoVinculo, fixarBasePm, basePm);
    BasesListagem b;
    b.inss = c.inss;
    b.pm = c.pm;
    b.irrf = c.irrf;
    // c.fgts is the switch and c.valorFgts the amount: with the switch off the listing gets zero,
    // whatever the amount holds.
    b.fgts = c.fgts ? c.valorFgts : sys::Currency();
    b.decimo = c.decimo;
    b.inssDecimo = c.inssDecimo;
    b.pmDecimo = c.pmDecimo;
    b.irrfDecimo = c.irrfDecimo;
    b.regimePrevidencia = m_cc.regimePrevidencia(tipoVinculo);
    return b;
}

QString FigurasListagem::nivelSalarial(std::int64_t nivel)
{
    const auto salario = m_cc.salarioNivel(nivel);
    const QString ref = m_cc.refNivel(nivel);
    // Blank only when both parts are missing; a level with a REF but no salary prints a zero
    // amount before it.
    if (!salario && ref.isEmpty())
        return {};
    return report::formatNumber(salario.value_or(sys::Currency()), QStringLiteral("###,###,##0.00"))
           + QStringLiteral(" - ") + ref.trimmed();
}

QString FigurasListagem::referencia(const payslips::LinhaReferencia& l, payslips::VarianteReferencia variante,
                                    std::int64_t tipoVinculo, std::int64_t pessoa, const QString& matricula,
                                    const QString& ano, const QString& mes)
{
    payslips::ContextoReferencia c;
    c.adicionalNoturno = m_cc.adicionalNoturno();
    c.falta = m_cc.falta();
    c.d13Salario = m_cc.d13Salario();
    c.tipoAts = m_cc.tipoAts(tipoVinculo);
    // The context's first fields are set before these tests because precisaMesesDecimo reads the
    // context built so far. Dependants and months are looked up just for rows whose text needs
    // them.
    if (payslips::precisaDependentes(l))
        c.dependentesIr = m_cc.dependentes(pessoa, ano, mes, true);
    if (payslips::precisaMesesDecimo(l, c, variante))
        c.mesesDecimo = m_cc.mesesDecimo(ano, mes, matricula.trimmed());
    return payslips::textoReferencia(l, c, variante);
}

QString FigurasListagem::nomeEvento(const QString& nome, const QString& cprov, std::optional<sys::Currency> quantidade,
                                    const QString& ano, const QString& mes, const QString& matricula,
                                    const std::optional<QString>& ref)
{
    // Without a quantity the event's name stands and no overdue period is looked up.
    if (!quantidade)
        return nome;
    const std::optional<leave::FeriasVencidaDaLinha> f = m_vencidas.linha(ano, mes, matricula, cprov, *quantidade, ref);
    return f ? leave::textoFeriasVencidas(*f) : nome;
}

QList<std::pair<std::int64_t, QString>> FigurasListagem::tiposVinculo(const QList<std::int64_t>& codigos)
{
    QList<std::pair<std::int64_t, QString>> tipos;
    // Not cached: each call runs the statement, even for an empty list, which yields an empty
    // result. Repeated codes in the list add no repeated types, since the table's rows drive the
    // loop.
    db::Query q = abrir(QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"));
    while (q.next())
        if (codigos.contains(q.value(0).toInt()))
            tipos.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return tipos;
}

int FigurasListagem::comandos() const { return m_comandos + m_cc.comandos() + m_vencidas.comandos(); }

} // namespace listings
