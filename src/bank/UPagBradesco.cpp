#include "bank/UPagBradesco.h"

#include "bank/CamposRemessa.h"
#include "data/CollateBr.h"

namespace bank::bradesco {

namespace {
namespace upagbradesco_impl {

QString yyyymmdd(const QDate& d) { return textfile::date(d, textfile::DateForm::YYYYMMDD); }

// The remittance number as a number, whatever zeros the form shows in front ("0000012" -> "12");
// a text that is no number is kept, and its field refuses it.
QString numeroRemessa(const QString& v)
{
    bool ok = false;
    const qint64 n = v.trimmed().toLongLong(&ok);
    return ok && n >= 0 ? QString::number(n) : v.trimmed();
}

} // namespace upagbradesco_impl
} // namespace

using namespace upagbradesco_impl;

const textfile::Layout<Header>& layoutHeaderCC()
{
    using R = Header;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("header do arquivo"), kTamanhoCC, {
        F::literal(1, "0"),
        F::literal(2, "1"),
        F::literal(3, "REMESSA"),
        F::literal(10, "03"),
        F::literal(12, "CREDITO C/C    "),
        F::N(27, 5, QStringLiteral("Agência"), [](const R& r) { return r.agencia.left(4); }),
        F::literal(32, "07180"),
        F::N(37, 7, QStringLiteral("Conta"), [](const R& r) { return r.conta.mid(5, 6); }),
        F::digito(44, 1, QStringLiteral("Dígito da conta"), [](const R& r) { return r.conta.mid(11, 1); }),
        F::blanks(45, 2),
        F::N(47, 5, QStringLiteral("Código da empresa"), [](const R& r) { return r.codigoEmpresa.right(5); }),
        F::A(52, 25, QStringLiteral("Nome da entidade"), &R::empresa, 25),
        F::literal(77, "237"),
        F::literal(80, "BRADESCO       "),
        F::N(95, 8, QStringLiteral("Data de geração"), [](const R& r) { return ddmmyyyy(r.geracao.date()); }),
        F::literal(103, "01600"),
        F::literal(108, "BPI"),
        F::N(111, 8, QStringLiteral("Data do pagamento"), [](const R& r) { return ddmmyyyy(r.dataPagamento); }),
        F::blanks(119, 1),
        F::literal(120, "N"),
        F::blanks(121, 74),
        F::literal(195, "000001"),
    });
    return l;
}

const textfile::Layout<Detalhe>& layoutDetalheCC()
{
    using R = Detalhe;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("detalhe"), kTamanhoCC, {
        F::literal(1, "1"),
        F::blanks(2, 61),
        F::N(63, 5, QStringLiteral("Agência"), [](const R& r) { return r.agencia.left(4); }),
        F::literal(68, "07050"),
        F::digito(73, 8, QStringLiteral("Conta"), [](const R& r) { return r.conta.mid(4, 8); }),
        F::blanks(81, 2),
        F::A(83, 38, QStringLiteral("Nome"), &R::nome, 38),
        F::N(121, 6, QStringLiteral("Matrícula"), [](const R& r) { return r.matricula.trimmed().right(6); }),
        F::N(127, 13, QStringLiteral("Valor do pagamento"), [](const R& r) { return textfile::cents(r.valor); }),
        F::literal(140, "298"),
        F::blanks(143, 52),
        F::N(195, 6, QStringLiteral("Número do registro"), [](const R& r) { return QString::number(r.sequencia); }),
    });
    return l;
}

const textfile::Layout<Trailer>& layoutTrailerCC()
{
    using R = Trailer;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("trailer do arquivo"), kTamanhoCC, {
        F::literal(1, "9"),
        F::N(2, 13, QStringLiteral("Valor total"), [](const R& r) { return textfile::cents(r.total); }),
        F::blanks(15, 180),
        F::N(195, 6, QStringLiteral("Número do registro"), [](const R& r) { return QString::number(r.sequencia); }),
    });
    return l;
}

const textfile::Layout<Header>& layoutHeaderSalario()
{
    using R = Header;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("header do arquivo"), kTamanhoSalario, {
        F::literal(1, "0"),
        F::N(2, 8, QStringLiteral("Código da empresa"), [](const R& r) { return r.codigoEmpresa.left(8); }),
        F::literal(10, "2"),
        F::N(11, 15, QStringLiteral("CNPJ da entidade"), [](const R& r) { return r.cnpj.left(15); }),
        F::A(26, 40, QStringLiteral("Nome da entidade"), &R::empresa, 40),
        F::literal(66, "70"),
        F::literal(68, "1"),
        F::N(69, 5, QStringLiteral("Número da remessa"), [](const R& r) { return numeroRemessa(r.remessa); }),
        F::blanks(74, 5),
        F::N(79, 8, QStringLiteral("Data do pagamento"), [](const R& r) { return yyyymmdd(r.dataPagamento); }),
        F::N(87, 6, QStringLiteral("Hora de geração"), [](const R& r) { return textfile::time(r.geracao.time()); }),
        F::blanks(93, 176),
        F::N(269, 5, QStringLiteral("Agência"), [](const R& r) { return r.agencia.left(4); }),
        F::digito(274, 8, QStringLiteral("Conta"), [](const R& r) { return r.conta.mid(4, 8); }),
        F::blanks(282, 213),
        F::literal(495, "000001"),
    });
    return l;
}

const textfile::Layout<Detalhe>& layoutDetalheSalario()
{
    using R = Detalhe;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("detalhe"), kTamanhoSalario, {
        F::literal(1, "1"),
        F::blanks(2, 287),
        F::literal(289, "0"),
        // The name filled with zeros on the right, as this layout has it: text, folded by its value.
        textfile::Fields<R>::zerosRight(290, 26, QStringLiteral("Nome"),
                                        [](const R& r) { return maiusculasSemAcento(r.nome); }, 26),
        F::N(316, 9, QStringLiteral("CPF"), [](const R& r) { return r.cpf.trimmed().left(9); }),
        F::literal(325, "0000"),
        F::N(329, 2, QStringLiteral("Dígitos do CPF"), [](const R& r) { return r.cpf.trimmed().mid(9, 2); }),
        F::blanks(331, 34),
        F::N(365, 7, QStringLiteral("Número do pagamento"), &R::numeroPagamento),
        F::N(372, 8, QStringLiteral("Data do pagamento"), [](const R& r) { return yyyymmdd(r.dataPagamento); }),
        // A number: the account as the registers keep it (twelve, zeros on the left), its last seven.
        F::digito(380, 7, QStringLiteral("Conta"),
                  [](const R& r) { return r.conta.trimmed().rightJustified(12, u'0').mid(5, 7); }),
        F::N(387, 15, QStringLiteral("Valor do pagamento"), [](const R& r) { return textfile::cents(r.valor); }),
        F::blanks(402, 31),
        F::literal(433, "0000000"),
        F::blanks(440, 55),
        F::N(495, 6, QStringLiteral("Número do registro"), [](const R& r) { return QString::number(r.sequencia); }),
    });
    return l;
}

const textfile::Layout<Trailer>& layoutTrailerSalario()
{
    using R = Trailer;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("trailer do arquivo"), kTamanhoSalario, {
        F::literal(1, "9"),
        F::N(2, 6, QStringLiteral("Quantidade de registros"), [](const R& r) { return QString::number(r.sequencia); }),
        F::N(8, 17, QStringLiteral("Valor total"), [](const R& r) { return textfile::cents(r.total); }),
        F::blanks(25, 470),
        F::N(495, 6, QStringLiteral("Número do registro"), [](const R& r) { return QString::number(r.sequencia); }),
    });
    return l;
}

} // namespace bank::bradesco
