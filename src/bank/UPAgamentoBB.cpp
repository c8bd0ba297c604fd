#include "bank/UPAgamentoBB.h"

#include "bank/CamposRemessa.h"
#include "bank/RemessaCnab240.h"

namespace bank::bb {

namespace {

using textfile::cents;
using textfile::quantity100000;

const QString kBancoDoBrasil = QStringLiteral("BANCO DO BRASIL S/A");

} // namespace

const textfile::Layout<HeaderArquivo>& layoutHeaderArquivo()
{
    using R = HeaderArquivo;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de arquivo"), kTamanhoCnab240, cnab240::juntar<R>({
        F::N(1, 3, QStringLiteral("Banco"), &R::banco),
        F::literal(4, "0000"),
        F::literal(8, "0"),
        F::blanks(9, 9),
        F::literal(18, "2"),
        F::N(19, 14, QStringLiteral("CNPJ da entidade"), &R::cnpj),
        F::N(33, 9, QStringLiteral("Convênio"), &R::convenio),
        F::A(42, 11, QStringLiteral("Código de movimento"), &R::codigoMovimento),
        F::N(53, 5, QStringLiteral("Agência"), &R::agencia),
        F::digito(58, 1, QStringLiteral("Dígito da agência"), &R::dvAgencia),
        F::N(59, 12, QStringLiteral("Conta"), &R::conta),
        F::digito(71, 1, QStringLiteral("Dígito da conta"), &R::dvConta),
        F::literal(72, " "),
        F::A(73, 30, QStringLiteral("Nome da entidade"), &R::empresa, 30),
        F::A(103, 30, QStringLiteral("Nome do banco"), [](const R&) { return kBancoDoBrasil; }),
    }, cnab240::geracao<R>(), {
        F::N(158, 6, QStringLiteral("Sequência do arquivo"), &R::sequencia),
        F::literal(164, "084"),
        F::literal(167, "00000"),
        F::blanks(172, 59),
        F::blanksLeft(231, 10, QStringLiteral("Ocorrências"), &R::ocorrencias),
    }));
    return l;
}

const textfile::Layout<HeaderLote>& layoutHeaderLote()
{
    using R = HeaderLote;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de lote"), kTamanhoCnab240, cnab240::juntar<R>({
        F::literal(1, "001"),
        F::literal(4, "0001"),
        F::literal(8, "1"),
        F::literal(9, "C"),
        F::N(10, 2, QStringLiteral("Tipo de serviço"), &R::tipoServico),
        F::N(12, 2, QStringLiteral("Forma de lançamento"), &R::formaLancamento),
        F::literal(14, "043"),
        F::literal(17, " "),
        F::literal(18, "2"),
        F::N(19, 14, QStringLiteral("CNPJ da entidade"), &R::cnpj),
        F::N(33, 9, QStringLiteral("Convênio"), &R::convenio),
        F::A(42, 11, QStringLiteral("Código de movimento"), &R::codigoMovimento),
        F::N(53, 5, QStringLiteral("Agência"), &R::agencia),
        F::digito(58, 1, QStringLiteral("Dígito da agência"), &R::dvAgencia),
        F::N(59, 12, QStringLiteral("Conta"), &R::conta, 12),
        F::digito(71, 1, QStringLiteral("Dígito da conta"), &R::dvConta),
        F::literal(72, " "),
        F::A(73, 30, QStringLiteral("Nome da entidade"), &R::empresa, 30),
        F::A(103, 40, QStringLiteral("Mensagem"), &R::mensagem),
    }, cnab240::enderecoEntidade<R>(
        F::A(178, 15, QStringLiteral("Complemento do endereço da entidade"), &R::complemento, 15)), {
        F::blanks(223, 8),
        F::A(231, 10, QStringLiteral("Ocorrências"), &R::ocorrencias),
    }));
    return l;
}

const textfile::Layout<SegmentoA>& layoutSegmentoA()
{
    using R = SegmentoA;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("segmento A"), kTamanhoCnab240, cnab240::juntar<R>(
        cnab240::inicioDetalhe<R>(F::literal(1, "001"), F::N(4, 4, QStringLiteral("Lote de serviço"), &R::loteServico), "A"), {
        F::exact(15, 1, QStringLiteral("Tipo de movimento"), &R::tipoMovimento),
        F::N(16, 2, QStringLiteral("Código da instrução para movimento"), &R::instrucao),
        F::N(18, 3, QStringLiteral("Código da câmara centralizadora"), &R::camara),
        F::literal(21, "001"),
        F::N(24, 5, QStringLiteral("Agência do favorecido"), &R::agencia),
        F::digito(29, 1, QStringLiteral("Dígito da agência do favorecido"), &R::dvAgencia),
        F::N(30, 12, QStringLiteral("Conta do favorecido"), &R::conta),
        F::digito(42, 1, QStringLiteral("Dígito da conta do favorecido"), &R::dvConta),
        F::literal(43, " "),
        F::A(44, 30, QStringLiteral("Nome do favorecido"), &R::nome, 30),
        F::A(74, 20, QStringLiteral("Número do documento da empresa"), &R::documentoEmpresa),
        F::N(94, 8, QStringLiteral("Data do pagamento"), [](const R& r) { return ddmmyyyy(r.dataPagamento); }),
        F::literal(102, "BRL"),
        F::N(105, 15, QStringLiteral("Quantidade de moeda"), [](const R& r) { return quantity100000(r.quantidadeMoeda); }),
        F::N(120, 15, QStringLiteral("Valor do pagamento"), [](const R& r) { return cents(r.valor); }),
        F::A(135, 20, QStringLiteral("Número do documento do banco"), &R::documentoBanco),
        F::blanks(155, 23),
        F::A(178, 40, QStringLiteral("Outras informações"), &R::outrasInformacoes),
        F::literal(218, "06"),
        F::blanks(220, 10),
        F::exact(230, 1, QStringLiteral("Aviso ao favorecido"), &R::aviso),
        F::A(231, 10, QStringLiteral("Ocorrências"), &R::ocorrencias),
    }));
    return l;
}

const textfile::Layout<SegmentoB>& layoutSegmentoB()
{
    static const textfile::Layout<SegmentoB> l
        = cnab240::segmentoB<SegmentoB>("001", QStringLiteral("Complemento do endereço do favorecido"));
    return l;
}

const textfile::Layout<TrailerLote>& layoutTrailerLote()
{
    using R = TrailerLote;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l
        = cnab240::trailerLote<R>(F::literal(1, "001"), F::N(4, 4, QStringLiteral("Lote de serviço"), &R::loteServico), {
              cnab240::somaValores<R>(24, 18),
              F::N(42, 18, QStringLiteral("Somatória de quantidade de moedas"),
                   [](const R& r) { return quantity100000(r.somaQuantidadeMoeda); }),
              F::blanks(60, 181),
          });
    return l;
}

const textfile::Layout<TrailerArquivo>& layoutTrailerArquivo()
{
    static const textfile::Layout<TrailerArquivo> l = cnab240::trailerArquivo<TrailerArquivo>(
        bank::Campo<TrailerArquivo>::exact(1, 3, QStringLiteral("Banco"), &TrailerArquivo::banco));
    return l;
}

QString header_arquivo(const HeaderArquivo& r) { return layoutHeaderArquivo().line(r); }
QString header_lote(const HeaderLote& r) { return layoutHeaderLote().line(r); }
QString detalhe(const SegmentoA& r) { return layoutSegmentoA().line(r); }
QString detalhe2(const SegmentoB& r) { return layoutSegmentoB().line(r); }
QString Trailer_lote(const TrailerLote& r) { return layoutTrailerLote().line(r); }
QString Trailer_arquivo(const TrailerArquivo& r) { return layoutTrailerArquivo().line(r); }

// ------------------------------------------------------------------ DEB473

namespace {

// The paying account as DEB473 prints it: characters 3-12 of the account and its check character.
QString contaDeb473(const HeaderArquivo& h) { return h.conta.mid(2, 10) + h.dvConta; }

struct Deb473
{
    const HeaderArquivo* h = nullptr;
    const SegmentoA* a = nullptr;
    const SegmentoB* b = nullptr;
    qint64 seq = 0;
};

QString seq6(qint64 seq) { return QString::number(seq); }

const textfile::Layout<HeaderArquivo>& layoutHeaderDeb473()
{
    using R = HeaderArquivo;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("header DEB473"), kTamanhoDeb473, {
        F::literal(1, "0"),
        F::literal(2, "1"),
        F::blanks(3, 7),
        F::literal(10, "03"),
        F::blanks(12, 1),
        F::literal(13, "00000"),
        F::blanks(18, 9),
        F::digito(27, 5, QStringLiteral("Agência"), [](const R& r) { return r.agencia + r.dvAgencia; }),
        F::digito(32, 10, QStringLiteral("Conta"), contaDeb473),
        F::blanks(42, 5),
        F::A(47, 30, QStringLiteral("Nome da entidade"), &R::empresa, 30),
        F::literal(77, "001"),
        F::N(80, 6, QStringLiteral("Convênio"),
             [](const R& r) { return r.convenio.rightJustified(9, u'0').mid(3, 6); }),
        F::blanks(86, 13),
        F::literal(99, "03"),
        F::blanks(101, 94),
        F::literal(195, "000001"),
    });
    return l;
}

// The detail of a payee with an account (`comConta`) or without one.
const textfile::Layout<Deb473>& layoutDetalheDeb473(bool comConta)
{
    using R = Deb473;
    using F = bank::Campo<R>;
    const auto agenciaFavorecido = [](const R& r) { return (r.a->agencia + r.a->dvAgencia).trimmed(); };
    const auto agenciaEntidade = [](const R& r) { return (r.h->agencia + r.h->dvAgencia).trimmed(); };
    const auto comum = [](bool conta, F::Value agencia) {
        return std::vector<textfile::Field<R>>{
            F::literal(1, "1"),
            F::literal(2, " "),
            F::literal(3, conta ? "1" : "8"),
            F::literal(4, "000"),
            conta ? F::literal(7, "000000000  ")
                  : F::N(7, 11, QStringLiteral("CPF do favorecido"), [](const R& r) { return r.b->cpf; }),
            conta ? F::digito(18, 5, QStringLiteral("Agência"),
                              [](const R& r) { return r.h->agencia + r.h->dvAgencia; })
                  : F::literal(18, "00000"),
            conta ? F::digito(23, 10, QStringLiteral("Conta"), [](const R& r) { return contaDeb473(*r.h); })
                  : F::literal(23, "000000000 "),
            F::blanks(33, 24),
            F::literal(57, "000"),
            F::blanks(60, 3),
            F::digito(63, 5, QStringLiteral("Agência do favorecido"), std::move(agencia), 5),
            F::digito(68, 13, QStringLiteral("Conta do favorecido"),
                 [](const R& r) { return (r.a->conta + r.a->dvConta).trimmed(); }, 12),
            F::blanks(81, 2),
            F::A(83, 40, QStringLiteral("Nome do favorecido"), [](const R& r) { return r.a->nome; }, 40),
            F::N(123, 6, QStringLiteral("Data do pagamento"),
                 [](const R& r) { return textfile::date(r.a->dataPagamento, textfile::DateForm::DDMMYY); }),
            F::N(129, 13, QStringLiteral("Valor do pagamento"), [](const R& r) { return cents(r.a->valor); }),
            F::literal(142, conta ? "001" : "036"),
            F::blanks(145, 50),
            F::N(195, 6, QStringLiteral("Sequencial do registro"), [](const R& r) { return seq6(r.seq); }, 6),
        };
    };
    static const textfile::Layout<R> com(QStringLiteral("detalhe DEB473"), kTamanhoDeb473, comum(true, agenciaFavorecido));
    static const textfile::Layout<R> sem(QStringLiteral("detalhe DEB473 sem conta"), kTamanhoDeb473,
                                         comum(false, agenciaEntidade));
    return comConta ? com : sem;
}

const textfile::Layout<qint64>& layoutTrailerDeb473()
{
    using F = bank::Campo<qint64>;
    static const textfile::Layout<qint64> l(QStringLiteral("trailer DEB473"), kTamanhoDeb473, {
        F::literal(1, "9"),
        F::blanks(2, 193),
        F::N(195, 6, QStringLiteral("Sequencial do registro"), [](const qint64& s) { return seq6(s); }, 6),
    });
    return l;
}

} // namespace

bool temConta(const SegmentoA& a)
{
    const QString conta = (a.conta + a.dvConta).trimmed();
    return !conta.isEmpty() && conta != QStringLiteral("000000000000");
}

QString headerDEB473(const HeaderArquivo& h) { return layoutHeaderDeb473().line(h); }

QString detalheDEB473(const HeaderArquivo& h, const SegmentoA& a, const SegmentoB& b, qint64 seq)
{
    return layoutDetalheDeb473(temConta(a)).line(Deb473{&h, &a, &b, seq});
}

QString trailerDEB473(qint64 seq) { return layoutTrailerDeb473().line(seq); }

} // namespace bank::bb
