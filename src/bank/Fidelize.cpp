#include "bank/Fidelize.h"

#include "bank/CamposRemessa.h"
#include "data/CollateBr.h"
#include "data/FuncaoGeralSql.h"

namespace bank::fidelize {

namespace {
namespace fidelize_impl {

QString dataOuZeros(const QDate& d) { return d.isValid() ? ddmmyyyy(d) : QStringLiteral("00000000"); }
QString primeiroOuZero(const QString& v) { return v.isEmpty() ? QStringLiteral("0") : v.left(1); }

} // namespace fidelize_impl
} // namespace

using namespace fidelize_impl;

QString letrasEBrancos(const QString& v)
{
    QString r;
    for (QChar ch : maiusculasSemAcento(v))
        if ((ch >= u'A' && ch <= u'Z') || ch == u' ')
            r += ch;
    return r;
}

QString digitos(const QString& v)
{
    QString r;
    for (QChar ch : v)
        if (ch >= u'0' && ch <= u'9')
            r += ch;
    return r;
}

QString valorPonto(sys::Currency v)
{
    const qint64 raw = v.raw();
    const qint64 abs = raw < 0 ? -raw : raw;
    const qint64 centavos = (abs + 50) / 100;
    const QString t = QString::number(centavos / 100) + u'.' + QString::number(centavos % 100).rightJustified(2, u'0');
    return raw < 0 && centavos > 0 ? u'-' + t : t;
}

const textfile::Layout<Registro>& layoutRegistro()
{
    using R = Registro;
    using F = bank::Campo<R>;
    const auto norm = [](QString R::*m) { return [m](const R& r) { return maiusculasSemAcento(r.*m); }; };
    const auto letras = [](QString R::*m) { return [m](const R& r) { return letrasEBrancos(r.*m); }; };
    const auto cep1 = [](const R& r) { return digitos(r.cep.left(5)); };
    const auto cep2 = [](const R& r) { return digitos(r.cep.mid(5, 5)); };
    static const textfile::Layout<R> l(QStringLiteral("registro Fidelize"), kTamanho, {
        F::literal(1, "1"),
        F::N(2, 8, QStringLiteral("Matrícula"), [](const R& r) { return r.matricula.trimmed(); }),
        F::N(10, 9, QStringLiteral("CPF"), [](const R& r) { return digitos(r.cpf.left(9)); }),
        F::literal(19, "0000"),
        F::N(23, 2, QStringLiteral("Dígitos do CPF"), [](const R& r) { return digitos(r.cpf.mid(9, 2)); }),
        F::A(25, 1, QStringLiteral("Capacidade civil"), [](const R& r) { return primeiroOuZero(r.capCivil); }),
        F::A(26, 1, QStringLiteral("Código da capacidade"), [](const R& r) {
            return r.capCivil.startsWith(u'1') ? QStringLiteral("1") : r.capCivil.startsWith(u'2') ? QStringLiteral("5")
                                                                                                    : QStringLiteral("0");
        }),
        F::A(27, 70, QStringLiteral("Nome"), letras(&R::nome)),
        F::A(97, 40, QStringLiteral("Logradouro"), letras(&R::rua)),
        F::A(137, 7, QStringLiteral("Número"), norm(&R::nrua)),
        F::A(144, 20, QStringLiteral("Complemento"), norm(&R::complemento)),
        F::A(164, 20, QStringLiteral("Bairro"), norm(&R::bairro), 20),
        F::N(184, 5, QStringLiteral("CEP"), cep1),
        F::N(189, 3, QStringLiteral("Sufixo do CEP"), cep2),
        F::N(192, 4, QStringLiteral("DDD"), [](const R& r) { return digitos(r.telefone.left(2)); }),
        F::N(196, 8, QStringLiteral("Telefone"), [](const R& r) { return digitos(r.telefone.mid(2, 8)); }),
        F::literal(204, "0000"),
        F::literal(208, "00000000"),
        F::A(216, 40, QStringLiteral("Logradouro"), letras(&R::rua)),
        F::A(256, 7, QStringLiteral("Número"), norm(&R::nrua)),
        F::A(263, 20, QStringLiteral("Complemento"), norm(&R::complemento)),
        F::A(283, 20, QStringLiteral("Bairro"), norm(&R::bairro), 20),
        F::N(303, 5, QStringLiteral("CEP"), cep1),
        F::N(308, 3, QStringLiteral("Sufixo do CEP"), cep2),
        F::N(311, 5, QStringLiteral("CBO Bradesco"), [](const R& r) { return r.cboBradesco.trimmed(); }),
        F::N(316, 8, QStringLiteral("Data de nascimento"), [](const R& r) { return dataOuZeros(r.nascimento); }),
        F::A(324, 30, QStringLiteral("Município de nascimento"), norm(&R::municipioNascimento), 30),
        F::A(354, 2, QStringLiteral("UF de nascimento"), norm(&R::ufNascimento)),
        F::A(356, 1, QStringLiteral("Sexo"), [](const R& r) { return r.sexo == u"M" ? QStringLiteral("1") : QStringLiteral("2"); }),
        F::A(357, 40, QStringLiteral("Pai"), norm(&R::pai), 40),
        F::A(397, 40, QStringLiteral("Mãe"), norm(&R::mae), 40),
        F::A(437, 1, QStringLiteral("Nacionalidade"), [](const R& r) { return primeiroOuZero(r.nacionalidade); }),
        F::A(438, 20, QStringLiteral("Descrição da nacionalidade"), [](const R& r) {
            return r.nacionalidade.startsWith(u'1') ? QStringLiteral("BRASILEIRA") : QStringLiteral("ESTRANGEIRA");
        }),
        F::A(458, 1, QStringLiteral("Estado civil"), [](const R& r) {
            return r.estadoCivil == u"S" ? QStringLiteral("1") : r.estadoCivil == u"C" ? QStringLiteral("2") : QStringLiteral("3");
        }),
        F::literal(459, "RG                  "),
        F::N(479, 15, QStringLiteral("RG"), [](const R& r) { return digitos(r.rg); }, 15),
        F::N(494, 8, QStringLiteral("Emissão do RG"), [](const R& r) { return dataOuZeros(r.emissaoRg); }),
        F::A(502, 20, QStringLiteral("Órgão emissor"), letras(&R::orgEmissor)),
        F::A(522, 40, QStringLiteral("Nome da entidade"), norm(&R::razaoSocial), 40),
        F::A(562, 40, QStringLiteral("Descrição do CBO Bradesco"), letras(&R::descricaoCbo), 40),
        // The amount with its decimal point, as this layout writes it.
        F::textoComZeros(602, 15, QStringLiteral("Valor líquido"), [](const R& r) { return valorPonto(r.valorLiquido); }),
        F::literal(617, "0000"),
        F::A(621, 40, QStringLiteral("Endereço da entidade"), letras(&R::enderecoEntidade), 40),
        F::N(661, 5, QStringLiteral("CEP da entidade"), [](const R& r) { return r.cepEntidade.left(5); }),
        F::N(666, 3, QStringLiteral("Sufixo do CEP da entidade"), [](const R& r) { return r.cepEntidade.mid(5, 5); }),
        F::A(669, 40, QStringLiteral("Cônjuge"), letras(&R::conjuge), 40),
    });
    return l;
}

} // namespace bank::fidelize

namespace bank {

data::ErrosExportacao inconsistenciasFidelize(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e)
{
    data::CondicaoFiltro q;
    // A post without an occupation and one whose occupation the table lacks are listed alike.
    q.sql = QStringLiteral("SELECT DISTINCT C.CODIGO, C.CBO, C.NOME FROM CARGOS C JOIN FOLHA F ON C.CODIGO = F.CD_CARGO"
                           " LEFT JOIN CBO_BRADESCO BRA ON BRA.NUMERO = C.CBOBRADESCO WHERE BRA.NUMERO IS NULL");
    q.append(data::filtroBase(e, data::FiltroSobre::Folha, true));
    q.sql += QStringLiteral(" ORDER BY C.CODIGO");
    FuncaoGeral::QryTemp t(c.tx);
    FuncaoGeral::SelectSQL(t, q.sql, q.params, false, c.env);
    data::ErrosExportacao erros;
    while (t.next())
        erros.adicionar(QString(), QStringLiteral("CBO BRADESCO NÃO INFORMADO NO CARGO."), QStringLiteral("AVISO"),
                        QStringLiteral("EM CONFIGURAÇÕES ASSOCIE OS CARGOS LISTADOS A UM CBO BRADESCO."),
                        t.value(1).toString().trimmed() + u'-' + t.value(2).toString().trimmed());
    return erros;
}

qint64 gerarFidelize(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e, const QString& arquivo,
                     const std::function<bool(qint64, qint64)>& progresso, bool* parado, textfile::Output::Rename renomear)
{
    if (parado)
        *parado = false;
    fidelize::Registro base;
    {
        FuncaoGeral::QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT RAZAO_SOCIAL, ENDERECO, CEP FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {},
                               false, c.env);
        if (q.next()) {
            base.razaoSocial = q.value(0).toString();
            base.enderecoEntidade = q.value(1).toString();
            base.cepEntidade = q.value(2).toString().trimmed();
        }
    }
    data::CondicaoFiltro s;
    s.sql = QStringLiteral(
        "SELECT COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) VALOR_LIQUIDO, V.MATRICULA, FUNC.CPF,"
        " FUNC.CAPCIVIL, FUNC.NOME, FUNC.RUA, FUNC.NRUA, FUNC.COMPLEMENTO, FUNC.BAIRRO, FUNC.CEP, FUNC.TELEFONE1,"
        " FUNC.DATANASC, FUNC.SEXO, FUNC.PAI, FUNC.MAE, FUNC.NACIONALIDADE, FUNC.ESTADO_CIVIL, FUNC.RG, FUNC.DATA_EMISS_RG,"
        " FUNC.ORG_EMISSOR, FUNC.NOMECONJUGE, C.CBOBRADESCO, BRA.DESCRICAO, M.NOME_MUNICIPIO, M.COD_UF,"
        " COUNT(*) OVER () TOTAL_LINHAS"
        " FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
        " JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA"
        " JOIN VINCULOS_FUNCIONARIO V ON V.MATRICULA = F.MATRICULA AND V.CD_FUNCIONA = FUNC.MATRICULA"
        " JOIN CARGOS C ON C.CODIGO = V.CARGO"
        // A person without a birth municipality keeps the line with those fields blank.
        " LEFT JOIN MUNICIPIO M ON M.COD_IBGE = FUNC.CD_NATURALIDADE"
        " LEFT JOIN CBO_BRADESCO BRA ON BRA.NUMERO = C.CBOBRADESCO"
        " WHERE P.ACUM_LIQUIDO = 'S'");
    s.append(data::filtroBase(e, data::FiltroSobre::Folha, true));
    s.sql += QStringLiteral(
        " GROUP BY V.MATRICULA, FUNC.CPF, FUNC.CAPCIVIL, FUNC.NOME, FUNC.RUA, FUNC.NRUA, FUNC.COMPLEMENTO, FUNC.BAIRRO,"
        " FUNC.CEP, FUNC.TELEFONE1, FUNC.DATANASC, FUNC.SEXO, FUNC.PAI, FUNC.MAE, FUNC.NACIONALIDADE, FUNC.ESTADO_CIVIL,"
        " FUNC.RG, FUNC.DATA_EMISS_RG, FUNC.ORG_EMISSOR, FUNC.NOMECONJUGE, C.CBOBRADESCO, BRA.DESCRICAO, M.NOME_MUNICIPIO,"
        " M.COD_UF ORDER BY V.MATRICULA");

    textfile::Output saida;
    if (renomear)
        saida.setRename(std::move(renomear));
    textfile::WriterOptions o;
    o.lineLength = fidelize::kTamanho;
    textfile::Writer& w = saida.open(arquivo, o);
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q, s.sql, s.params, false, c.env);
    qint64 n = 0;
    const auto t = [&q](int i) { return q.value(i).toString(); };
    const auto d = [&q](int i) { return q.value(i).isNull() ? QDate() : q.value(i).toDate(); };
    while (q.next()) {
        if (progresso && !progresso(n, q.value(25).toInt())) {
            if (parado)
                *parado = true;
            return 0;
        }
        fidelize::Registro r = base;
        r.valorLiquido = q.value(0).toCurrency();
        r.matricula = t(1);
        r.cpf = t(2).trimmed();
        r.capCivil = t(3);
        r.nome = t(4);
        r.rua = t(5);
        r.nrua = t(6);
        r.complemento = t(7);
        r.bairro = t(8);
        r.cep = t(9).trimmed();
        r.telefone = t(10).trimmed();
        r.nascimento = d(11);
        r.sexo = t(12).trimmed();
        r.pai = t(13);
        r.mae = t(14);
        r.nacionalidade = t(15);
        r.estadoCivil = t(16).trimmed();
        r.rg = t(17);
        r.emissaoRg = d(18);
        r.orgEmissor = t(19);
        r.conjuge = t(20);
        r.cboBradesco = t(21);
        r.descricaoCbo = t(22);
        r.municipioNascimento = t(23);
        r.ufNascimento = t(24).trimmed();
        try {
            w.write(fidelize::layoutRegistro().line(r));
        } catch (const textfile::FieldError& x) {
            throw textfile::FieldError(QStringLiteral("Matrícula %1 (%2): %3").arg(r.matricula.trimmed(), r.nome.trimmed(),
                                                                                   x.message()),
                                       x.field(), x.value());
        }
        ++n;
    }
    saida.commit();
    return n;
}

} // namespace bank
