#include "bank/UContraChequeBB.h"

#include "bank/CamposRemessa.h"
#include "data/CollateBr.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/FuncaoGeralSql.h"

namespace bank::contrachequebb {

const textfile::Layout<Header>& layoutHeader()
{
    using R = Header;
    using F = textfile::Fields<R>;
    const auto m = [](QString R::*p) { return [p](const R& r) { return r.*p; }; };
    static const textfile::Layout<R> l(QStringLiteral("header do contracheque BB"), kTamanho, {
        F::literal(1, "00000000000000000000"),
        F::literal(21, "00"),
        F::literal(23, "0"),
        F::N(24, 4, QStringLiteral("Agência"), m(&R::agencia)),
        F::N(28, 11, QStringLiteral("Conta"), m(&R::conta)),
        F::literal(39, "EDO001"),
        F::N(45, 12, QStringLiteral("Contrato"), m(&R::contrato)),
        F::N(57, 6, QStringLiteral("Remessa"), m(&R::remessa)),
        F::literal(63, "00315"),
        F::literal(68, "00001"),
        F::exact(73, 4, QStringLiteral("Ano"), m(&R::ano)),
        F::exact(77, 2, QStringLiteral("Mês"), m(&R::mes)),
        F::literal(79, "00"),
        F::exact(81, 8, QStringLiteral("Data"), [](const R& r) { return ddmmyyyy(r.data); }),
        F::blanks(89, 12),
    });
    return l;
}

const textfile::Layout<Destinatario>& layoutDestinatario()
{
    using R = Destinatario;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("destinatário do contracheque BB"), kTamanho, {
        F::N(1, 20, QStringLiteral("Matrícula"), [](const R& r) { return r.id; }),
        F::literal(21, "00"),
        F::literal(23, "1"),
        F::N(24, 4, QStringLiteral("Agência"), [](const R& r) { return r.agencia.left(4); }),
        F::N(28, 11, QStringLiteral("Conta"), [](const R& r) { return r.conta.left(11); }),
        F::N(39, 2, QStringLiteral("Linhas do documento"), [](const R& r) { return QString::number(r.linhas); }),
        F::A(41, 40, QStringLiteral("Nome"), [](const R& r) { return r.nome.left(30); }),
        F::exact(81, 11, QStringLiteral("CPF"), [](const R& r) { return r.cpf; }),
        F::blanks(92, 9),
    });
    return l;
}

const textfile::Layout<DadoDoc>& layoutDadoDoc()
{
    using R = DadoDoc;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("linha do documento do contracheque BB"), kTamanho, {
        F::N(1, 20, QStringLiteral("Matrícula"), [](const R& r) { return r.id; }),
        F::N(21, 2, QStringLiteral("Linha"), [](const R& r) { return QString::number(r.linha); }),
        F::literal(23, "2"),
        F::A(24, kLarguraDoc, QStringLiteral("Texto"), [](const R& r) { return r.texto; }),
        F::literal(72, "0"),
        F::blanks(73, 28),
    });
    return l;
}

const textfile::Layout<qint64>& layoutFechamento()
{
    using F = textfile::Fields<qint64>;
    static const textfile::Layout<qint64> l(QStringLiteral("fechamento do contracheque BB"), kTamanho, {
        F::literal(1, "99999999999999999999"),
        F::literal(21, "99"),
        F::literal(23, "9"),
        F::literal(24, "999999999999999"),
        F::N(39, 11, QStringLiteral("Destinatários"), [](const qint64& n) { return QString::number(n); }),
        F::blanks(50, 51),
    });
    return l;
}

QString valor(sys::Currency v)
{
    // Rounded to cents as the format rounds, half away from zero.
    const qint64 raw = v.raw();
    const qint64 abs = raw < 0 ? -raw : raw;
    const qint64 centavos = (abs + 50) / 100;
    const QString t = QString::number(centavos / 100) + u',' + QString::number(centavos % 100).rightJustified(2, u'0');
    return raw < 0 && centavos > 0 ? u'-' + t : t;
}

QString centrado(const QString& texto)
{
    const qsizetype e = (kLarguraDoc - texto.size()) / 2;
    if (e <= 0)
        return texto;
    const QString pad(e, u' ');
    return pad + texto + pad;
}

QStringList documento(const DadosDocumento& d)
{
    const QString hifens(kLarguraDoc, u'-');
    QStringList l;
    l << centrado(d.razaoSocial.left(kLarguraDoc));
    l << udf_CollateBr(centrado(d.orgao)).left(kLarguraDoc);
    l << centrado(udf_CollateBr((d.cargo.left(24) + u'-' + d.vinculo.left(23)).toUpper()));
    l << centrado(udf_CollateBr((d.mesCaption.mid(4, 8) + u'/' + d.ano).toUpper()));
    l << QStringLiteral("Servidor: ") + d.matricula.rightJustified(7, u'0') + u' '
             + udf_CollateBr(d.nome).left(40).leftJustified(31, u' ').left(30).toUpper();
    l << QStringLiteral("   Cargo: ") + udf_CollateBr(d.cargo.toUpper()).left(38);
    l << QStringLiteral(" Vinculo: ") + udf_CollateBr(d.vinculo.left(17).leftJustified(17, u' ').toUpper())
             + QStringLiteral(" Admissao: ") + d.admissao.toString(QStringLiteral("dd/MM/yyyy"));
    l << hifens;
    l << QStringLiteral("Cod Evento                    Ref      Valor    ");
    l << QStringLiteral("--- ------------------------- -------- ---------");
    sys::Currency proventos, descontos, liquido;
    for (const LinhaPagamento& p : d.linhas) {
        if (p.provento) {
            proventos = proventos + p.valor;
            liquido = liquido + p.valor;
        } else {
            descontos = descontos + p.valor;
            liquido = liquido - p.valor;
        }
        l << QString::number(p.evento).rightJustified(4, u'0') + u' '
                 + udf_CollateBr(p.nome.left(24).leftJustified(24, u' ')) + u' '
                 + p.referencia.leftJustified(8, u' ').left(8) + u' ' + valor(p.valor).rightJustified(9, u' ');
    }
    l << hifens;
    l << QString(19, u' ') + QStringLiteral("Total de Proventos ") + valor(proventos).rightJustified(10, u' ');
    l << QString(19, u' ') + QStringLiteral("Total de descontos ") + valor(descontos).rightJustified(10, u' ');
    l << QString(30, u' ') + QStringLiteral("Liquido ") + valor(liquido).rightJustified(10, u' ');
    l << hifens;
    return l;
}

} // namespace bank::contrachequebb

namespace bank {

namespace {
namespace contrachequebb_impl {

// The refusal of a bond whose payslip does not fit the layout.
[[noreturn]] void recusar(const QString& matricula, const QString& nome, const QString& motivo)
{
    throw textfile::Error(QStringLiteral("Matrícula %1 (%2): %3. Nenhum arquivo foi gerado.")
                              .arg(matricula, nome.trimmed(), motivo));
}

} // namespace contrachequebb_impl
} // namespace

ResultadoContraChequeBB gerarContraChequeBB(const FuncaoGeral::DbCtx& c, const EntradaContraChequeBB& e,
                                            const data::CondicaoFiltro& selecao, const QString& arquivo,
                                            payslips::VarianteReferencia variante,
                                            const std::function<bool(qint64, qint64)>& progresso,
                                            textfile::Output::Rename renomear)
{
    using namespace contrachequebb_impl;
    namespace cc = contrachequebb;
    QString razao;
    {
        FuncaoGeral::QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {}, false,
                               c.env);
        if (q.next())
            razao = q.value(0).toString().trimmed();
    }
    payslips::ContextoReferencia ctxRef;
    {
        FuncaoGeral::QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT FIRST 1 ADCIONAL_NOTURNO, D13_SALARIO, FALTA FROM PARAMS_SYSTEM"), {},
                               false, c.env);
        if (q.next()) {
            ctxRef.adicionalNoturno = q.value(0).toString().trimmed();
            ctxRef.d13Salario = q.value(1).toString().trimmed();
            ctxRef.falta = q.value(2).toString().trimmed();
        }
    }
    ctxRef.mesCompetencia = e.mes;

    const FuncaoGeral::SqlParams comp{{QStringLiteral("CC_ANO"), db::Value(e.ano)},
                                      {QStringLiteral("CC_MES"), db::Value(e.mes)},
                                      {QStringLiteral("CC_TIPO"), db::Value(e.tipoFolha)}};
    data::CondicaoFiltro vinculos;
    vinculos.sql = QStringLiteral(
        "SELECT VF.MATRICULA, VF.AGENCIA, VF.CONTA, FUNC.CPF, FUNC.NOME, O.NOME, C.NOME, V.NOME, VF.DAT_ADMISS,"
        " COUNT(*) OVER () FROM (SELECT DISTINCT F.MATRICULA FROM FOLHA F WHERE F.ANO_REF = :CC_ANO"
        " AND F.MES_REF = :CC_MES AND F.TIPOFOLHA = :CC_TIPO");
    vinculos.params = comp;
    vinculos.append(selecao);
    // The bonds of the selected pay rows, each found by its unique registration.
    vinculos.sql += QStringLiteral(
        ") S JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = S.MATRICULA"
        " JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA"
        " LEFT JOIN ORGAO O ON O.CODIGO = VF.ORGAO LEFT JOIN CARGOS C ON C.CODIGO = VF.CARGO"
        " LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO WHERE VF.BANCO = '001' ORDER BY VF.MATRICULA");

    FuncaoGeral::QryTemp qv(c.tx);
    FuncaoGeral::SelectSQL(qv, vinculos.sql, vinculos.params, false, c.env);
    ResultadoContraChequeBB r;
    if (!qv.next())
        return r;

    FuncaoGeral::QryTemp ql(c.tx);
    const QString liquido = e.acumLiquidoHistorico
                                ? QStringLiteral(" JOIN PROVENTOS_HISTORICOS PH ON PH.ANO_REF = F.ANO_REF AND PH.MES_REF = F.MES_REF"
                                                 " AND PH.TIPOFOLHA = F.TIPOFOLHA AND PH.CD_PROVENTO = F.CD_PROVENTO"
                                                 " AND PH.ACUM_LIQUIDO = 'S'")
                                : QString();
    FuncaoGeral::SelectSQL(
        ql,
        QStringLiteral("SELECT F.MATRICULA, F.CD_PROVENTO, P.NOME, F.TIPOPROV, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, F.REF, F.CPROV,"
                       " F.QUANTIDADE, F.BASE_CALCULO, F.TIPOFALTA, F.OPERACAO FROM FOLHA F"
                       " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO")
            + liquido
            + QStringLiteral(" JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                             " WHERE VF.BANCO = '001' AND F.ANO_REF = :CC_ANO AND F.MES_REF = :CC_MES AND F.TIPOFOLHA = :CC_TIPO"
                             " AND (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0)")
            + (e.acumLiquidoHistorico ? QString() : QStringLiteral(" AND P.ACUM_LIQUIDO = 'S'"))
            + QStringLiteral(" ORDER BY F.MATRICULA, P.TIPO, P.ORDEM, F.CODIGO"),
        comp, false, c.env);
    bool temLinha = ql.next();

    textfile::Output saida;
    if (renomear)
        saida.setRename(std::move(renomear));
    textfile::WriterOptions o;
    o.lineLength = cc::kTamanho;
    textfile::Writer& w = saida.open(arquivo, o);
    cc::Header h;
    h.agencia = e.agencia.trimmed().left(4);
    h.conta = e.conta.trimmed().left(11);
    h.ano = e.ano;
    h.mes = e.mes;
    h.contrato = e.contrato.trimmed();
    h.remessa = e.remessa.trimmed();
    h.data = e.data;
    w.write(cc::layoutHeader().line(h));

    const auto texto = [](const FuncaoGeral::QryTemp& q, int i) {
        return q.value(i).isNull() ? QString() : q.value(i).toString();
    };
    const auto numero = [](const FuncaoGeral::QryTemp& q, int i) {
        return q.value(i).isNull() ? std::optional<sys::Currency>() : std::optional<sys::Currency>(q.value(i).toCurrency());
    };
    cc::DadosDocumento d;
    d.razaoSocial = razao;
    d.mesCaption = e.mesCaption;
    d.ano = e.ano;
    do {
        const qint64 total = qv.value(9).toInt();
        if (progresso && !progresso(r.destinatarios, total)) {
            r.parado = true;
            r.destinatarios = 0;
            return r;
        }
        const QString matricula = texto(qv, 0).trimmed();
        d.matricula = matricula;
        d.nome = texto(qv, 4).trimmed();
        d.orgao = texto(qv, 5).trimmed();
        d.cargo = texto(qv, 6).trimmed();
        d.vinculo = texto(qv, 7).trimmed().left(27);
        d.admissao = qv.value(8).isNull() ? QDate() : qv.value(8).toDate();
        d.linhas.clear();
        if (matricula.size() > 7)
            recusar(matricula, d.nome, QStringLiteral("a matrícula tem mais de 7 caracteres"));
        // The printed rows come in registration order too: skip those of bonds not selected.
        while (temLinha && texto(ql, 0).trimmed() < matricula)
            temLinha = ql.next();
        while (temLinha && texto(ql, 0).trimmed() == matricula) {
            if (d.linhas.size() == std::size_t(cc::kMaxLinhasPagamento))
                recusar(matricula, d.nome,
                        QStringLiteral("o contracheque tem mais de %1 linhas de pagamento").arg(cc::kMaxLinhasPagamento));
            cc::LinhaPagamento p;
            p.evento = ql.value(1).toInt();
            p.nome = texto(ql, 2).trimmed();
            p.provento = texto(ql, 3).trimmed() == u"P";
            p.valor = (p.provento ? numero(ql, 4) : numero(ql, 5)).value_or(sys::Currency());
            payslips::LinhaReferencia lr;
            lr.cprov = texto(ql, 7).trimmed();
            if (!ql.value(6).isNull())
                lr.ref = texto(ql, 6);
            lr.quantidade = numero(ql, 8);
            lr.base = numero(ql, 9);
            lr.tipoFalta = texto(ql, 10);
            lr.operacao = texto(ql, 11).trimmed();
            payslips::ContextoReferencia cr = ctxRef;
            if (payslips::precisaMesesDecimo(lr, cr, variante))
                cr.mesesDecimo = FuncaoGeral::QtdeMesesDecimo(c, e.ano, e.mes, matricula);
            p.referencia = payslips::textoReferencia(lr, cr, variante);
            d.linhas.push_back(std::move(p));
            temLinha = ql.next();
        }
        const QStringList doc = cc::documento(d);
        cc::Destinatario dest;
        dest.id = matricula;
        dest.agencia = texto(qv, 1).trimmed();
        dest.conta = texto(qv, 2).trimmed();
        dest.cpf = texto(qv, 3).trimmed();
        dest.nome = udf_CollateBr(d.nome).left(40);
        dest.linhas = int(doc.size());
        try {
            w.write(cc::layoutDestinatario().line(dest));
            cc::DadoDoc linha;
            linha.id = matricula;
            for (const QString& t : doc) {
                ++linha.linha;
                if (t.size() > cc::kLarguraDoc)
                    recusar(matricula, d.nome,
                            QStringLiteral("a linha %1 do contracheque tem mais de %2 caracteres: \"%3\"")
                                .arg(linha.linha)
                                .arg(cc::kLarguraDoc)
                                .arg(t.trimmed()));
                linha.texto = t;
                w.write(cc::layoutDadoDoc().line(linha));
            }
        } catch (const textfile::FieldError& x) {
            recusar(matricula, d.nome, x.message());
        }
        ++r.destinatarios;
    } while (qv.next());
    w.write(cc::layoutFechamento().line(r.destinatarios));
    saida.commit();
    return r;
}

} // namespace bank
