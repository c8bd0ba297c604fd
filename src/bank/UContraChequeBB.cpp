#include "bank/UContraChequeBB.h"

#include "bank/CamposRemessa.h"
#include "data/CollateBr.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/FuncaoGeralSql.h"
#include "data/OrdemBanco.h"

#include <algorithm>

namespace bank::contrachequebb {

const textfile::Layout<Header>& layoutHeader()
{
    using R = Header;
    using F = bank::Campo<R>;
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
    using F = bank::Campo<R>;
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
    using F = bank::Campo<R>;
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
    using F = bank::Campo<qint64>;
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
    l << maiusculasSemAcento(centrado(d.orgao)).left(kLarguraDoc);
    l << centrado(maiusculasSemAcento((d.cargo.left(24) + u'-' + d.vinculo.left(23)).toUpper()));
    l << centrado(maiusculasSemAcento((d.mesCaption.mid(4, 8) + u'/' + d.ano).toUpper()));
    l << QStringLiteral("Servidor: ") + d.matricula.rightJustified(7, u'0') + u' '
             + maiusculasSemAcento(d.nome).left(40).leftJustified(31, u' ').left(30).toUpper();
    l << QStringLiteral("   Cargo: ") + maiusculasSemAcento(d.cargo.toUpper()).left(38);
    l << QStringLiteral(" Vinculo: ") + maiusculasSemAcento(d.vinculo.left(17).leftJustified(17, u' ').toUpper())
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
                 + maiusculasSemAcento(p.nome.left(24).leftJustified(24, u' ')) + u' '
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

// An event as the payslip prints it: name, print order and whether its rows count toward the net pay.
struct EventoImpresso
{
    QString nome;
    db::Value tipo, ordem;
    bool liquido = false;
};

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
    // The small registers once, by code: the documents' organ, post and bond-type names and
    // the events' names, print order and net-pay flags.
    const auto nomes = [&c](const QString& sql) {
        QHash<qint64, QString> m;
        FuncaoGeral::QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(q, sql, {}, false, c.env);
        while (q.next())
            m.insert(q.value(0).toInt(), q.value(1).isNull() ? QString() : q.value(1).toString());
        return m;
    };
    const QHash<qint64, QString> orgaos = nomes(QStringLiteral("SELECT CODIGO, NOME FROM ORGAO"));
    const QHash<qint64, QString> cargos = nomes(QStringLiteral("SELECT CODIGO, NOME FROM CARGOS"));
    const QHash<qint64, QString> tiposVinculo = nomes(QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS"));
    QHash<qint64, EventoImpresso> eventos;
    {
        FuncaoGeral::QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT CODIGO, NOME, TIPO, ORDEM, ACUM_LIQUIDO FROM PROVENTOS"), {},
                               false, c.env);
        while (q.next())
            eventos.insert(q.value(0).toInt(),
                           {q.value(1).isNull() ? QString() : q.value(1).toString(), q.value(2), q.value(3),
                            !e.acumLiquidoHistorico && q.value(4).toString().trimmed() == u"S"});
    }
    if (e.acumLiquidoHistorico) {
        // The net-pay flag of the competence's event history instead of the event's own.
        FuncaoGeral::QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(q,
                               QStringLiteral("SELECT PH.CD_PROVENTO FROM PROVENTOS_HISTORICOS PH WHERE PH.ANO_REF = :CC_ANO"
                                              " AND PH.MES_REF = :CC_MES AND PH.TIPOFOLHA = :CC_TIPO AND PH.ACUM_LIQUIDO = 'S'"),
                               comp, false, c.env);
        while (q.next())
            if (const auto it = eventos.find(q.value(0).toInt()); it != eventos.end())
                it->liquido = true;
    }

    // The gauge's total, only when a gauge is attached: the bonds the walk below selects.
    qint64 total = 0;
    if (progresso) {
        data::CondicaoFiltro contagem;
        contagem.sql = QStringLiteral(
            "SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO VF WHERE VF.BANCO = '001'"
            " AND EXISTS (SELECT 1 FROM FUNCIONARIO FUNC WHERE FUNC.MATRICULA = VF.CD_FUNCIONA)"
            " AND EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA AND F.ANO_REF = :CC_ANO"
            " AND F.MES_REF = :CC_MES AND F.TIPOFOLHA = :CC_TIPO");
        contagem.params = comp;
        contagem.append(selecao);
        contagem.sql += u')';
        FuncaoGeral::QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(q, contagem.sql, contagem.params, false, c.env);
        if (q.next())
            total = q.value(0).toInt();
    }

    // One walk: the Banco do Brasil bonds in registration order (the registration's unique index,
    // no sort), each with its person and its pay rows of the competence through their index. A
    // bond is selected when one of its rows meets the selection; its printed rows are sorted here
    // as the events print. Only one bond is held at a time.
    data::CondicaoFiltro caminho;
    caminho.sql = QStringLiteral(
        "SELECT VF.MATRICULA, VF.AGENCIA, VF.CONTA, FUNC.CPF, FUNC.NOME, VF.ORGAO, VF.CARGO, VF.VINCULO, VF.DAT_ADMISS,"
        " F.CD_PROVENTO, F.TIPOPROV, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, F.REF, F.CPROV, F.QUANTIDADE, F.BASE_CALCULO,"
        " F.TIPOFALTA, F.OPERACAO, F.CODIGO, CASE WHEN 1 = 1");
    caminho.append(selecao);
    caminho.sql += QStringLiteral(
        " THEN 1 ELSE 0 END FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA"
        " JOIN FOLHA F ON F.MATRICULA = VF.MATRICULA AND F.ANO_REF = :CC_ANO AND F.MES_REF = :CC_MES"
        " AND F.TIPOFOLHA = :CC_TIPO WHERE VF.BANCO = '001' ORDER BY VF.MATRICULA");
    FuncaoGeral::SqlParams params = comp;
    params.insert(params.end(), caminho.params.begin(), caminho.params.end());
    FuncaoGeral::QryTemp qv(c.tx);
    FuncaoGeral::SelectSQL(qv, caminho.sql, params, false, c.env);
    ResultadoContraChequeBB r;
    bool temLinha = qv.next();

    textfile::Output saida;
    if (renomear)
        saida.setRename(std::move(renomear));
    textfile::Writer* w = nullptr;
    // The file is opened with the first selected bond: nobody selected writes no file.
    const auto abrir = [&]() -> textfile::Writer& {
        if (!w) {
            textfile::WriterOptions o;
            o.lineLength = cc::kTamanho;
            w = &saida.open(arquivo, o);
            cc::Header h;
            h.agencia = e.agencia.trimmed().left(4);
            h.conta = e.conta.trimmed().left(11);
            h.ano = e.ano;
            h.mes = e.mes;
            h.contrato = e.contrato.trimmed();
            h.remessa = e.remessa.trimmed();
            h.data = e.data;
            w->write(cc::layoutHeader().line(h));
        }
        return *w;
    };

    const auto texto = [](const FuncaoGeral::QryTemp& q, int i) {
        return q.value(i).isNull() ? QString() : q.value(i).toString();
    };
    const auto numero = [](const FuncaoGeral::QryTemp& q, int i) {
        return q.value(i).isNull() ? std::optional<sys::Currency>() : std::optional<sys::Currency>(q.value(i).toCurrency());
    };
    const auto nomeDe = [](const QHash<qint64, QString>& m, const db::Value& v) {
        return v.isNull() ? QString() : m.value(v.toInt());
    };
    cc::DadosDocumento d;
    d.razaoSocial = razao;
    d.mesCaption = e.mesCaption;
    d.ano = e.ano;
    struct Impressa
    {
        const EventoImpresso* evento;
        qint64 codigo;
        cc::LinhaPagamento linha;
    };
    std::vector<Impressa> impressas;
    while (temLinha) {
        // One bond: its columns from its first row, then every row of it.
        const QString matricula = texto(qv, 0).trimmed();
        const QString agencia = texto(qv, 1).trimmed();
        const QString conta = texto(qv, 2).trimmed();
        const QString cpf = texto(qv, 3).trimmed();
        d.matricula = matricula;
        d.nome = texto(qv, 4).trimmed();
        d.orgao = nomeDe(orgaos, qv.value(5)).trimmed();
        d.cargo = nomeDe(cargos, qv.value(6)).trimmed();
        d.vinculo = nomeDe(tiposVinculo, qv.value(7)).trimmed().left(27);
        d.admissao = qv.value(8).isNull() ? QDate() : qv.value(8).toDate();
        d.linhas.clear();
        impressas.clear();
        bool selecionado = false;
        do {
            selecionado = selecionado || qv.value(20).toInt() == 1;
            const db::Value pro = qv.value(11);
            const db::Value dsp = qv.value(12);
            const bool naoZero = (!pro.isNull() && pro.toCurrency() != sys::Currency())
                                 || (!dsp.isNull() && dsp.toCurrency() != sys::Currency());
            const auto ev = eventos.constFind(qv.value(9).toInt());
            if (naoZero && ev != eventos.constEnd() && ev->liquido) {
                Impressa im{&*ev, qv.value(19).toInt(), {}};
                cc::LinhaPagamento& p = im.linha;
                p.evento = qv.value(9).toInt();
                p.nome = ev->nome.trimmed();
                p.provento = texto(qv, 10).trimmed() == u"P";
                p.valor = (p.provento ? numero(qv, 11) : numero(qv, 12)).value_or(sys::Currency());
                payslips::LinhaReferencia lr;
                lr.cprov = texto(qv, 14).trimmed();
                if (!qv.value(13).isNull())
                    lr.ref = texto(qv, 13);
                lr.quantidade = numero(qv, 15);
                lr.base = numero(qv, 16);
                lr.tipoFalta = texto(qv, 17);
                lr.operacao = texto(qv, 18).trimmed();
                payslips::ContextoReferencia cr = ctxRef;
                if (payslips::precisaMesesDecimo(lr, cr, variante))
                    cr.mesesDecimo = FuncaoGeral::QtdeMesesDecimo(c, e.ano, e.mes, matricula);
                p.referencia = payslips::textoReferencia(lr, cr, variante);
                impressas.push_back(std::move(im));
            }
            temLinha = qv.next();
        } while (temLinha && texto(qv, 0).trimmed() == matricula);
        if (!selecionado)
            continue;
        if (progresso && !progresso(r.destinatarios, total)) {
            r.parado = true;
            r.destinatarios = 0;
            return r;
        }
        if (matricula.size() > 7)
            recusar(matricula, d.nome, QStringLiteral("a matrícula tem mais de 7 caracteres"));
        // As the events print: type, order, then the row's code.
        std::sort(impressas.begin(), impressas.end(), [](const Impressa& a, const Impressa& b) {
            if (const int t = data::compararComoBanco(a.evento->tipo, b.evento->tipo); t != 0)
                return t < 0;
            if (const int o = data::compararComoBanco(a.evento->ordem, b.evento->ordem); o != 0)
                return o < 0;
            return a.codigo < b.codigo;
        });
        if (impressas.size() > std::size_t(cc::kMaxLinhasPagamento))
            recusar(matricula, d.nome,
                    QStringLiteral("o contracheque tem mais de %1 linhas de pagamento").arg(cc::kMaxLinhasPagamento));
        for (Impressa& im : impressas)
            d.linhas.push_back(std::move(im.linha));
        const QStringList doc = cc::documento(d);
        cc::Destinatario dest;
        dest.id = matricula;
        dest.agencia = agencia;
        dest.conta = conta;
        dest.cpf = cpf;
        dest.nome = maiusculasSemAcento(d.nome).left(40);
        dest.linhas = int(doc.size());
        textfile::Writer& out = abrir();
        try {
            out.write(cc::layoutDestinatario().line(dest));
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
                out.write(cc::layoutDadoDoc().line(linha));
            }
        } catch (const textfile::FieldError& x) {
            recusar(matricula, d.nome, x.message());
        }
        ++r.destinatarios;
    }
    if (!w)
        return r;
    w->write(cc::layoutFechamento().line(r.destinatarios));
    saida.commit();
    return r;
}

} // namespace bank
