/*
 * Turns the value structs into fixed lines of 240 positions. Three constant layouts give each
 * field's start, width and source, and the cagedRegistro functions pass a struct through its
 * layout, keeping no state between calls. Callers hand over the register's own codes for dismissal
 * and race; the layout of record C translates them, along with dates and salary, while the line is
 * built. cagedSalario reports a misfit with an empty text, which cagedRegistroC turns into an
 * error before formatting.
 */
#include "federal/CagedRegistros.h"

#include "data/NomePessoaArquivo.h"
#include "platform/textfile/Record.h"

#include <array>
#include <utility>

namespace federal {

namespace caged_registros {

// Gives bare digits; the numeric field adds the zeros, so sequence 3 becomes "00003" in five
// positions.
QString numero(int n)
{
    return QString::number(n);
}

// For fields of exactly one position: an empty source still yields a character.
QString primeiro(const QString& s)
{
    return s.isEmpty() ? QStringLiteral("0") : s.left(1);
}

// An absent date is the date zero, 30 December 1899.
QString data(const QDate& d)
{
    // Without the substitute an invalid date would have no digits for its eight positions; with it
    // the field reads "30121899".
    return textfile::date(d.isValid() ? d : QDate(1899, 12, 30), textfile::DateForm::DDMMYYYY);
}

using FA = textfile::Fields<CagedA>;
// Positions count from 1 and each field starts where the one before ends: month at 10 with width
// 2, so year at 12. The closing blanks run from 149 for 92 positions and end at 240. Changing a
// width means moving every later start and adjusting those blanks.
const textfile::Layout<CagedA> kA(QStringLiteral("CAGED A"), 240, {
    FA::literal(1, "A"),
    FA::literal(2, "L2009 "),
    FA::blanks(8, 2),
    FA::N(10, 2, QStringLiteral("Mês"), &CagedA::mes),
    FA::N(12, 4, QStringLiteral("Ano"), &CagedA::ano),
    FA::exact(16, 1, QStringLiteral("Alteração"), &CagedA::alteracao),
    FA::N(17, 5, QStringLiteral("Sequência"), [](const CagedA& a) { return numero(a.sequencia); }),
    FA::literal(22, "1"),
    FA::N(23, 14, QStringLiteral("CNPJ"), &CagedA::numIdent),
    FA::A(37, 35, QStringLiteral("Nome"), &CagedA::nome, 35),
    FA::A(72, 40, QStringLiteral("Endereço"), &CagedA::endereco, 40),
    FA::N(112, 8, QStringLiteral("CEP"), &CagedA::cep, 8),
    FA::blanksLeft(120, 2, QStringLiteral("UF"), &CagedA::uf, 2),
    FA::N(122, 4, QStringLiteral("DDD"), &CagedA::ddd, 4),
    FA::N(126, 8, QStringLiteral("Telefone"), &CagedA::tel, 8),
    FA::N(134, 5, QStringLiteral("Ramal"), &CagedA::ramal, 5),
    FA::N(139, 5, QStringLiteral("Total de estabelecimentos"), [](const CagedA& a) { return numero(a.totEstab); }),
    FA::N(144, 5, QStringLiteral("Total de movimentações"), [](const CagedA& a) { return numero(a.totMov); }),
    FA::blanks(149, 92),
});

using FB = textfile::Fields<CagedB>;
// Same rule of adjoining fields, ending with 27 blanks from 214 to 240. The headcount has five
// positions, so 99999 is the largest that fits.
const textfile::Layout<CagedB> kB(QStringLiteral("CAGED B"), 240, {
    FB::literal(1, "B"),
    FB::literal(2, "1"),
    FB::N(3, 14, QStringLiteral("CNPJ"), &CagedB::numIdent),
    FB::N(17, 5, QStringLiteral("Sequência"), [](const CagedB& b) { return numero(b.sequencia); }),
    FB::exact(22, 1, QStringLiteral("Primeira entrega"), [](const CagedB& b) { return primeiro(b.primEntreg); }),
    FB::exact(23, 1, QStringLiteral("Alteração"), [](const CagedB& b) { return primeiro(b.alteracao); }),
    FB::zerosRight(24, 8, QStringLiteral("CEP"), &CagedB::cep, 8),
    FB::blanks(32, 5),
    FB::A(37, 40, QStringLiteral("Nome"), &CagedB::nome, 40),
    FB::A(77, 40, QStringLiteral("Endereço"), &CagedB::endereco, 40),
    FB::A(117, 20, QStringLiteral("Bairro"), &CagedB::bairro, 20),
    FB::A(137, 2, QStringLiteral("UF"), &CagedB::uf, 2),
    FB::N(139, 5, QStringLiteral("Total de empregados"), [](const CagedB& b) { return numero(b.totEmp); }),
    FB::literal(144, "3"),
    FB::N(145, 7, QStringLiteral("CNAE"), &CagedB::cnae, 7),
    FB::N(152, 4, QStringLiteral("DDD"), &CagedB::ddd, 2),
    FB::N(156, 8, QStringLiteral("Telefone"), &CagedB::tel, 8),
    FB::A(164, 50, QStringLiteral("E-mail"), &CagedB::email, 50),
    FB::blanks(214, 27),
});

// The day of dismissal decides how the code is read. A tipoMov of "10" goes out unchanged with day
// 0, but becomes "32" with any other day.
QString tipoMovimento(const CagedC& c)
{
    return c.diaDeslig != 0 ? cagedMovimentoDesligamento(c.tipoMov) : c.tipoMov;
}

using FC = textfile::Fields<CagedC>;
// Admissions and dismissals share this layout and differ only in the values at 66 to 69: the
// movement type and the day, which is "00" for an admission. The salary and date fields are exact,
// so their helpers must deliver all eight characters themselves.
const textfile::Layout<CagedC> kC(QStringLiteral("CAGED C"), 240, {
    FC::literal(1, "C"),
    FC::literal(2, "1"),
    FC::N(3, 14, QStringLiteral("CNPJ"), &CagedC::numIdent),
    FC::N(17, 5, QStringLiteral("Sequência"), [](const CagedC& c) { return numero(c.sequencia); }),
    FC::N(22, 11, QStringLiteral("PIS/PASEP"), &CagedC::pisPasep, 11),
    FC::exact(33, 1, QStringLiteral("Sexo"),
              [](const CagedC& c) { return c.sexo == QLatin1String("M") ? QStringLiteral("1") : QStringLiteral("2"); }),
    FC::exact(34, 8, QStringLiteral("Nascimento"), [](const CagedC& c) { return data(c.nascimento); }),
    FC::N(42, 2, QStringLiteral("Grau de instrução"), &CagedC::grauInstr, 2),
    FC::blanks(44, 4),
    FC::exact(48, 8, QStringLiteral("Salário"), [](const CagedC& c) { return cagedSalario(c.salario); }),
    FC::N(56, 2, QStringLiteral("Horas semanais"), [](const CagedC& c) { return numero(c.horas); }),
    FC::exact(58, 8, QStringLiteral("Admissão"), [](const CagedC& c) { return data(c.admissao); }),
    FC::N(66, 2, QStringLiteral("Tipo de movimento"), tipoMovimento, 2),
    FC::N(68, 2, QStringLiteral("Dia do desligamento"), [](const CagedC& c) { return numero(c.diaDeslig); }),
    FC::A(70, 40, QStringLiteral("Nome"), [](const CagedC& c) { return nomePessoaArquivo(c.nomeEmpreg); }, 40),
    FC::N(110, 8, QStringLiteral("CTPS"), &CagedC::ctps, 8),
    FC::N(118, 4, QStringLiteral("Série da CTPS"), &CagedC::serieCtps, 4),
    FC::blanks(122, 7),
    FC::exact(129, 1, QStringLiteral("Raça/cor"), [](const CagedC& c) { return cagedRacaCor(c.racaCor); }),
    FC::N(130, 1, QStringLiteral("Portador de deficiência"), &CagedC::portDef, 1),
    FC::N(131, 6, QStringLiteral("CBO"), &CagedC::cbo, 6),
    FC::N(137, 1, QStringLiteral("Aprendiz"), &CagedC::aprendiz, 1),
    FC::A(138, 2, QStringLiteral("UF da CTPS"), &CagedC::ufCpts, 2),
    FC::A(140, 1, QStringLiteral("Tipo de deficiência"), &CagedC::tipoDef, 1),
    FC::N(141, 11, QStringLiteral("CPF"), &CagedC::cpf, 11),
    FC::N(152, 8, QStringLiteral("CEP"), &CagedC::cep, 8),
    FC::blanks(160, 81),
});

} // namespace caged_registros


// The test is a plain text search within each group, so codes should arrive trimmed and with two
// digits: "21" is found in "_11_21" and gives "31". The underscores keep neighbouring codes from
// forming a false match, and a new group must keep them.
QString cagedMovimentoDesligamento(const QString& codDeslig)
{
    static const std::array<std::pair<const char*, const char*>, 7> grupos = {{
        {"_10_20", "32"},
        {"_11_21", "31"},
        {"_12", "45"},
        {"_30_31_40", "80"},
        {"_50", "40"},
        {"_60_62_63_64", "60"},
        {"_70_71_72_73_74_75_76_78_79_80", "50"},
    }};
    // Every QString contains the empty string, so without this test an empty code would match the
    // first group and give "32" instead of "45".
    if (!codDeslig.isEmpty())
        for (const auto& [grupo, tipo] : grupos)
            if (QString::fromLatin1(grupo).contains(codDeslig))
                return QString::fromLatin1(tipo);
    return QStringLiteral("45");
}

// Compares the whole text, so "1" is known but "01" or " 1" falls to the default. Code "4" also
// gives "8", so that result alone does not tell a known code from an unknown one.
QString cagedRacaCor(const QString& codigo)
{
    static const std::array<std::pair<const char*, const char*>, 5> mapa = {{
        {"1", "2"}, {"2", "4"}, {"3", "6"}, {"4", "8"}, {"5", "1"},
    }};
    for (const auto& [de, para] : mapa)
        if (codigo == QLatin1String(de))
            return QString::fromLatin1(para);
    return QStringLiteral("8");
}

// Works in whole cents to avoid any decimal separator: 1500.00 is 150000 cents and gives
// "00150000". Zero is valid and gives "00000000", so an empty result can only mean a misfit.
QString cagedSalario(sys::Currency salario)
{
    const std::int64_t centavos = salario.toCents();
    // The upper limit is the largest number of eight digits, 999,999.99. A negative amount is
    // refused as well, since the field has no place for a sign.
    if (centavos < 0 || centavos > 99999999)
        return {};
    return QString::number(centavos).rightJustified(8, u'0');
}

QString cagedRegistroA(const CagedA& a)
{
    return caged_registros::kA.line(a);
}

QString cagedRegistroB(const CagedB& b)
{
    return caged_registros::kB.line(b);
}

QString cagedRegistroC(const CagedC& c)
{
    // Checked ahead of the layout, where the salary would already be an empty text; here the
    // amount is still at hand for the message.
    if (cagedSalario(c.salario).isEmpty())
        throw textfile::FieldError(QStringLiteral("O salário %1 não cabe no campo \"Salário\" (48-55), de seis "
                                                  "dígitos inteiros e dois decimais.")
                                       .arg(c.salario.toString(2)),
                                   QStringLiteral("Salário"), c.salario.toString(2));
    return caged_registros::kC.line(c);
}

} // namespace federal
