/*
 * Writes a text file with one fixed-width payslip block for each active bond that has normal pay
 * rows in the working competence. gerarContraChequeConsig() runs two queries in registration order
 * and merges them in a single pass, filling one Bloco again for each bond. bloco() turns it into
 * lines with the help of the padding functions, and the writer receives them in order. The output
 * is committed after the last block.
 */
#include "loans/ContraChequeConsig.h"

#include "data/FigurasFolha.h"
#include "loans/ImportaConsignados.h"
#include "payslips/ReferenciaContraCheque.h"
#include "platform/textfile/Writer.h"

#include <QDir>
#include <QFileInfo>

namespace loans::contracheque {

// Cuts and pads to exactly n. campoN and campoR below only pad, so a longer text would push the
// rest of the line to the right; their callers shorten it with left() beforehand.
QString campoA(const QString& v, int n) { return v.left(n).leftJustified(n); }
// Fills with zeros on the left: "123" in 7 becomes "0000123", and an empty text becomes all zeros.
QString campoN(const QString& v, int n) { return v.rightJustified(n, u'0'); }
QString campoR(const QString& v, int n) { return v.rightJustified(n); }

// An absent amount gives an empty text, which campoR turns into blanks, so it is told apart from a
// zero.
QString valor(const std::optional<sys::Currency>& v) { return v ? payslips::numeroCurto(*v) : QString(); }

// A block has 14 fixed lines plus one for each event, so two events make 16. There is no page
// break or limit on events; the blank lines are part of the layout.
QStringList bloco(const Bloco& b)
{
    // The work-card reference, the working hours and the employer heading: the same on every
    // block, left blank.
    const QString carteira, horario, empregador;
    QStringList l;
    l << QStringLiteral(" ");
    l << QStringLiteral("  ") + campoA(b.razaoSocial, 37) + QStringLiteral("    ") + b.inscricao.left(14);
    // Street and number are joined before the cut, so a long street may push the number out of the
    // 50 positions.
    l << QStringLiteral("  ") + campoA(b.endereco + b.nrua, 50) + campoA(carteira, 19) + u' ' + campoA(horario, 10);
    // A bond without a sector has an empty code here, which is printed as sixteen zeros.
    l << QStringLiteral("  ") + campoN(b.setorCodigo.left(16), 16) + campoA(b.setorNome, 42)
             + campoA(QStringLiteral("FINAL ") + b.mes + u'/' + b.ano, 14);
    l << QStringLiteral(" ");
    l << QStringLiteral("  ") + campoN(b.matricula.left(7), 7) + u' ' + campoA(b.nome, 45) + campoA(b.cargo, 30);
    for (const Evento& e : b.eventos)
        l << QStringLiteral("  ") + campoN(e.codigo.left(4), 4) + u' ' + campoA(e.nome, 39) + campoA(e.referencia, 7)
                 + campoR(valor(e.credito).left(14), 13) + campoR(valor(e.debito).left(16), 16);
    l << QStringLiteral(" ");
    l << QStringLiteral("  ") + campoA(empregador, 50) + campoR(valor(b.totalCredito).left(16), 16)
             + campoR(valor(b.totalDebito).left(15), 15);
    // An invalid admission date becomes an empty text and is printed as ten zeros.
    l << QStringLiteral("  ") + campoA(carteira, 21) + QStringLiteral(" ADM ")
             + campoN((b.admissao.isValid() ? b.admissao.toString(QStringLiteral("dd/MM/yyyy")) : QString()).left(10), 10);
    l << QString();
    // Ends at column 83, the same as the line of bases below: 2 + 13 + 4 * 17 = 83.
    l << campoR(valor(b.liquido).left(83), 83);
    l << QString();
    l << QStringLiteral("  ") + campoR(valor(b.salarioBase).left(13), 13) + campoR(valor(b.previdencia).left(17), 17)
             + campoR(valor(b.baseFgts).left(17), 17) + campoR(valor(b.fgts).left(17), 17)
             + campoR(valor(b.irrf).left(17), 17);
    l << QString();
    return l;
}

} // namespace loans::contracheque

namespace loans {

namespace {
namespace contracheque_consig_impl {

QString texto(const db::Query& q, int i) { return q.value(i).isNull() ? QString() : q.value(i).toString().trimmed(); }

std::optional<sys::Currency> numero(const db::Query& q, int i)
{
    return q.value(i).isNull() ? std::nullopt : std::optional<sys::Currency>(q.value(i).toCurrency());
}

} // namespace contracheque_consig_impl
} // namespace

qint64 gerarContraChequeConsig(db::Transaction& tx, const QString& arquivo,
                               const std::function<void(qint64, qint64)>& progresso)
{
    using namespace contracheque_consig_impl;
    namespace cc = contracheque;
    // The employer and the competence are filled in once and stay for all blocks; the other fields
    // are set again for each bond.
    cc::Bloco b;
    {
        db::Query q(tx, QStringLiteral("SELECT RAZAO_SOCIAL, INSCRICAO, ENDERECO, NRUA FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
        q.execute();
        // With no default entity the employer's fields stay empty and the file is still produced.
        if (q.next()) {
            b.razaoSocial = texto(q, 0);
            b.inscricao = texto(q, 1);
            b.endereco = texto(q, 2);
            b.nrua = texto(q, 3);
        }
    }
    const QString pasta = QFileInfo(arquivo).absolutePath();
    // mkpath also succeeds when the folder already exists, so this throws only when it cannot be
    // made.
    if (!QDir().mkpath(pasta))
        throw textfile::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    const QString comp = competenciaTrabalho(tx);
    b.ano = comp.left(4);
    b.mes = comp.mid(4, 2);

    // The active bonds with normal pay rows in the competence, and all those rows, each read once
    // and merged by registration.
    db::Query qv(tx, QStringLiteral(
                         "SELECT VF.MATRICULA, FUNC.NOME, C.NOME, S.CODIGO, S.NOME, VF.DAT_ADMISS, COUNT(*) OVER ()"
                         " FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA"
                         " JOIN CARGOS C ON C.CODIGO = VF.CARGO LEFT JOIN SETOR S ON S.CODIGO = VF.SETOR"
                         " WHERE VF.ATIVO = 'S' AND EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA"
                         "   AND F.ANO_REF = :A AND F.MES_REF = :M AND F.TIPOFOLHA = 'N')"
                         " ORDER BY VF.MATRICULA"));
    qv.bind(QStringLiteral("A"), b.ano).bind(QStringLiteral("M"), b.mes);
    qv.execute();
    db::Query ql(tx, QStringLiteral(
                         "SELECT F.MATRICULA, F.CD_PROVENTO, P.NOME, F.REF, F.CPROV, F.BASE_CALCULO, F.QUANTIDADE,"
                         " F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, P.INSS FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                         " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                         " WHERE F.ANO_REF = :A AND F.MES_REF = :M AND F.TIPOFOLHA = 'N' AND VF.ATIVO = 'S'"
                         " ORDER BY F.MATRICULA, F.CODIGO"));
    ql.bind(QStringLiteral("A"), b.ano).bind(QStringLiteral("M"), b.mes);
    ql.execute();
    // Holds the first pay row ready for the merge; from here on temLinha says whether ql stands on
    // a row not yet used.
    bool temLinha = ql.next();

    textfile::Output saida;
    textfile::Writer& w = saida.open(arquivo);
    qint64 feitos = 0;
    while (qv.next()) {
        const qint64 total = qv.value(6).toInt();
        const QString matricula = texto(qv, 0);
        b.matricula = matricula;
        b.nome = texto(qv, 1);
        b.cargo = texto(qv, 2);
        b.setorCodigo = texto(qv, 3);
        b.setorNome = texto(qv, 4);
        b.admissao = qv.value(5).isNull() ? QDate() : qv.value(5).toDate();
        // The block is reused, so the events of the bond before have to be dropped.
        b.eventos.clear();
        sys::Currency credito, debito, salario, previdencia, baseFgts, irrf;
        // Passes over pay rows of bonds the first query did not return, such as one whose position
        // is missing in CARGOS. The comparison is between texts, so the merge relies on both
        // queries ordering registrations as QString does.
        while (temLinha && texto(ql, 0) < matricula)
            temLinha = ql.next();
        while (temLinha && texto(ql, 0) == matricula) {
            cc::Evento e;
            e.codigo = texto(ql, 1);
            e.nome = texto(ql, 2);
            const QString cprov = texto(ql, 4);
            const std::optional<sys::Currency> pro = numero(ql, 7);
            const std::optional<sys::Currency> dsp = numero(ql, 8);
            // The row's own reference comes first. Without it, the codes IR, IN and PM show their
            // calculation base and the others their quantity.
            if (const QString ref = texto(ql, 3); !ref.isEmpty())
                e.referencia = ref;
            else if (cprov == u"IR" || cprov == u"IN" || cprov == u"PM")
                e.referencia = cc::valor(numero(ql, 5));
            else
                e.referencia = cc::valor(numero(ql, 6));
            if (pro)
                e.credito = pro->roundedTo(2);
            if (dsp)
                e.debito = dsp->roundedTo(2);
            const sys::Currency p = pro.value_or(sys::Currency());
            const sys::Currency d = dsp.value_or(sys::Currency());
            // The sums take the unrounded amounts and are rounded at the end. Two credits of
            // 10,004 are printed as 10,00 each, but their total as 20,01.
            credito += p;
            debito += d;
            if (cprov == u"SB")
                salario += p;
            if (cprov == u"IN" || cprov == u"PM")
                previdencia += d;
            // The base for FGTS adds the credits of the events whose INSS column is "S".
            if (texto(ql, 9) == u"S")
                baseFgts += p;
            if (cprov == u"IR")
                irrf += d;
            b.eventos.push_back(std::move(e));
            // Leaves the loop standing on the next bond's first row, which the next turn of the
            // outer loop needs.
            temLinha = ql.next();
        }
        b.totalCredito = credito.roundedTo(2);
        b.totalDebito = debito.roundedTo(2);
        // Taken from the unrounded sums, so it may differ by a cent from the difference of the two
        // printed totals.
        b.liquido = (credito - debito).roundedTo(2);
        b.salarioBase = salario.roundedTo(2);
        b.previdencia = previdencia.roundedTo(2);
        b.baseFgts = baseFgts.roundedTo(2);
        // Calculated on the base before rounding; a base of 1500,00 gives 120,00.
        b.fgts = data::percentualCentavos(baseFgts, sys::Currency::fromUnits(8)); // FGTS 8 %
        b.irrf = irrf.roundedTo(2);
        for (const QString& linha : cc::bloco(b))
            w.write(linha);
        ++feitos;
        if (progresso)
            progresso(feitos, total);
    }
    // Reached only after all blocks are written; an exception on the way leaves the function
    // without a commit.
    saida.commit();
    return feitos;
}

} // namespace loans
