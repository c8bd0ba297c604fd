/*
 * Turns the lines of a text file into workers, payments and rows of AUTONOMOS_IMPORTADOS.
 * lerArquivoAutonomos decodes the file into lines, and importar then takes them in order: it
 * splits a line, checks it, converts it into a Linha and lets gravar write it through the
 * statements held in Comandos. A bad line becomes an entry of the error report and the loop moves
 * on, while an exception that escapes the loop rolls the import back. The checks must run before
 * converter, which indexes fourteen fields and slices the month and year without testing them
 * again.
 */
#include "payroll/ImportaAutonomos.h"
#include "platform/system/InputFile.h"

#include "data/FuncaoGeral.h"
#include "data/TDm.h"
#include "platform/dataset/Field.h"
#include "platform/db/Db.h"
#include "platform/system/Cp1252.h"
#include "platform/textfile/Reader.h"

#include <QFile>
#include <QRegularExpression>

namespace payroll {

namespace {
namespace importa_impl {

// converter reads indices 0 to 13 without testing the list's size, so importar has to refuse
// shorter lines first. Fields after the fourteenth are ignored.
constexpr int kCampos = 14;

// A value that fails its column: the field's number (from 1) and why.
struct CampoInvalido
{
    int campo;
    QString motivo;
};

// One line as written to the database.
struct Linha
{
    QString nome, pis, cbo, mes, ano, cpf, rg, descricao;
    std::int64_t categoria = 0;
    sys::Currency remuneracao, inss, iss, irrf, liquido;
    // Stays an invalid date when the field is empty, which gravar writes as NULL.
    QDate nascimento;
};

// Space and the control characters below it count as blank. NUL is left out because the splitter
// treats it as the end of the line, and skipping it would read past that end.
bool branco(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

// The largest amount of a NUMERIC(p,2) column.
sys::Currency limite(int precisao)
{
    // Two of the digits are decimals, so the bound is 10^(p-2) less one cent: a precision of 10
    // gives 100000000 - 0,01 = 99999999,99.
    std::int64_t units = 1;
    for (int i = 0; i < precisao - 2; ++i)
        units *= 10;
    return sys::Currency::fromUnits(units) - sys::Currency::fromCents(1);
}

// An empty field counts as zero. Text that is not a number, or is too large for the column, is
// thrown as CampoInvalido with the field's number, so the line is refused before anything of it is
// written.
sys::Currency valorCampo(const QStringList& f, int i, int precisao)
{
    const QString t = f.at(i).isEmpty() ? QStringLiteral("0") : f.at(i);
    const auto v = valorNotacaoSistema(t);
    if (!v)
        throw CampoInvalido{i + 1, QStringLiteral("'%1' não é um número").arg(t)};
    // The absolute value is compared, so a negative amount has the same bound. Columns of
    // precision 18 skip the comparison.
    if (precisao < 18 && v->abs() > limite(precisao))
        throw CampoInvalido{i + 1, QStringLiteral("'%1' passa do maior valor aceito (%2)")
                                       .arg(t, FuncaoGeral::FormatarValor(limite(precisao)))};
    return *v;
}

// Text that is too long is refused, not cut: the line goes to the error report and the database
// never gets a shortened name or document number.
QString textoCampo(const QStringList& f, int i, int tamanho)
{
    const QString t = f.at(i);
    if (t.size() > tamanho)
        throw CampoInvalido{i + 1, QStringLiteral("texto com %1 caracteres, o máximo é %2").arg(t.size()).arg(tamanho)};
    return t;
}

// The month "MM" and year "YYYY" of field 6: exactly seven characters, a
// month 01 to 12 and a four-digit year.
bool competenciaValida(const QString& t)
{
    // The dot accepts any separator, so "03/2024" and "03-2024" both pass. The separate size test
    // is needed because "$" also matches before a final line break.
    static const QRegularExpression re(QStringLiteral("^(0[1-9]|1[0-2]).[0-9]{4}$"));
    return t.size() == 7 && re.match(t).hasMatch();
}

bool pisValido(const QString& pis)
{
    try {
        return FuncaoGeral::fc_valida_pispasep(pis);
    } catch (const std::exception&) {
        return false;   // letters in the number
    }
}

// The statements of a run, prepared once.
struct Comandos
{
    // ("+ 0": sorting the few rows found, rather than walking the whole key index in order for each
    // line.)
    explicit Comandos(db::Transaction& tx)
        : cbo(tx, QStringLiteral("SELECT COUNT(*) FROM CBO WHERE ID_CBO = :CBO"))
        , acharAutonomo(tx, QStringLiteral("SELECT FIRST 1 CODIGO FROM AUTONOMOS WHERE PIS = :PIS ORDER BY CODIGO + 0"))
        , novoAutonomo(tx, QStringLiteral("INSERT INTO AUTONOMOS (CODIGO, NOME, PIS, DATANASC, RG, CPF) VALUES "
                                          "(GEN_ID(GEN_AUTONOMOS_ID, 1), :NOME, :PIS, :DATANASC, :RG, :CPF) "
                                          "RETURNING CODIGO"))
        , alterarAutonomo(tx, QStringLiteral("UPDATE AUTONOMOS SET NOME = :NOME, PIS = :PIS, DATANASC = :DATANASC, "
                                             "RG = :RG, CPF = :CPF WHERE CODIGO = :CODIGO"))
        , acharPagamento(tx, QStringLiteral("SELECT FIRST 1 CODIGO FROM AUTONOMOS_LANCAMENTOS WHERE CD_AUTONOMO = :AUT "
                                            "AND ANO_REF = :ANO AND MES_REF = :MES AND DESCRICAO_SERVICO IS NOT "
                                            "DISTINCT FROM :DESCRICAO ORDER BY CODIGO + 0"))
        , novoPagamento(tx, QStringLiteral("INSERT INTO AUTONOMOS_LANCAMENTOS (CODIGO, CD_AUTONOMO, ANO_REF, MES_REF, "
                                           "REMUNERACAO, INSS, ISS, IRRF, CBO, CATEGORIA, DESCRICAO_SERVICO, LIQUIDO, "
                                           "AGENT_NOCIV) VALUES (GEN_ID(GEN_AUTONOMOS_LANCAMENTOS_ID, 1), :AUT, :ANO, "
                                           ":MES, :REMUNERACAO, :INSS, :ISS, :IRRF, :CBO, :CATEGORIA, :DESCRICAO, "
                                           ":LIQUIDO, '00')"))
        , alterarPagamento(tx, QStringLiteral("UPDATE AUTONOMOS_LANCAMENTOS SET CD_AUTONOMO = :AUT, ANO_REF = :ANO, "
                                              "MES_REF = :MES, REMUNERACAO = :REMUNERACAO, INSS = :INSS, ISS = :ISS, "
                                              "IRRF = :IRRF, CBO = :CBO, CATEGORIA = :CATEGORIA, DESCRICAO_SERVICO = "
                                              ":DESCRICAO, LIQUIDO = :LIQUIDO, AGENT_NOCIV = '00' WHERE CODIGO = :CODIGO"))
        , importado(tx, QStringLiteral("INSERT INTO AUTONOMOS_IMPORTADOS (CODIGO, NOME, PIS, CATEGORIA, CBO, REMUNERACAO) "
                                       "VALUES (:CODIGO, :NOME, :PIS, :CATEGORIA, :CBO, :REMUNERACAO)"))
    {
    }

    // C++ initializes these in the order declared here, whatever the order of the constructor's
    // list, so keep the two alike. A run rebinds the same statements for line after line.
    db::Query cbo, acharAutonomo, novoAutonomo, alterarAutonomo, acharPagamento, novoPagamento, alterarPagamento,
        importado;
};

// Empty text is stored as NULL. The payment lookup compares the description with IS NOT DISTINCT
// FROM, so a payment stored without a description is found again by a line without one; a plain
// "=" would not match NULL to NULL.
db::Value textoOuNulo(const QString& t)
{
    return t.isEmpty() ? db::Value() : db::Value(t);
}

// A code of more than six characters is answered without a query, the same limit converter applies
// to the field. The cursor is closed before returning so that the next line can execute the
// statement again.
bool cboExiste(Comandos& c, const QString& cbo)
{
    if (cbo.size() > 6)
        return false;
    c.cbo.bind(QStringLiteral("CBO"), cbo);
    c.cbo.execute();
    const bool achou = c.cbo.next() && c.cbo.value(0).toInt() > 0;
    c.cbo.close();
    return achou;
}

// The values of a line that passed the checks, each against its column.
Linha converter(const QStringList& f)
{
    Linha l;
    l.nome = textoCampo(f, 0, 60);
    l.pis = f.at(1);
    bool ok = false;
    l.categoria = f.at(2).toLongLong(&ok);
    // The range is that of a 32-bit signed integer. The category is kept as a number, so "00"
    // becomes 0.
    if (!ok || l.categoria < 0 || l.categoria > 2147483647)
        throw CampoInvalido{3, QStringLiteral("'%1' não é um número inteiro").arg(f.at(2))};
    l.cbo = textoCampo(f, 3, 6);
    l.remuneracao = valorCampo(f, 4, 18);
    // Relies on competenciaValida having passed: in "03/2024" the first two characters give "03"
    // and the four from index 3 give "2024".
    l.mes = f.at(5).left(2);
    l.ano = f.at(5).mid(3, 4);
    l.inss = valorCampo(f, 6, 18);
    l.iss = valorCampo(f, 7, 10);
    l.irrf = valorCampo(f, 8, 10);
    l.liquido = valorCampo(f, 9, 18);
    l.cpf = textoCampo(f, 10, 15);
    l.rg = textoCampo(f, 11, 20);
    // The birth date is optional. Dots become slashes before parsing, so "05.03.1980" is read as
    // "05/03/1980".
    if (!f.at(12).isEmpty()) {
        QString d = f.at(12);
        d.replace(QLatin1Char('.'), QLatin1Char('/'));
        const auto data = ds::parseDate(d);
        if (!data)
            throw CampoInvalido{13, QStringLiteral("'%1' não é uma data").arg(f.at(12))};
        l.nascimento = *data;
    }
    // Accents are removed first, so the limit of 500 applies to the text as it will be stored and
    // compared.
    l.descricao = FuncaoGeral::RemoverAcentos(f.at(13));
    if (l.descricao.size() > 500)
        throw CampoInvalido{14, QStringLiteral("texto com %1 caracteres, o máximo é 500").arg(l.descricao.size())};
    return l;
}

// Worker, payment and imported row of one line; the caller commits.
void gravar(Comandos& c, const Linha& l, int codigoImportado)
{
    const db::Value nascimento = l.nascimento.isValid() ? db::Value(l.nascimento) : db::Value();
    // The PIS decides whether the worker is new. When several workers share it, the one with the
    // lowest CODIGO is updated.
    c.acharAutonomo.bind(QStringLiteral("PIS"), l.pis);
    c.acharAutonomo.execute();
    std::optional<std::int64_t> autonomo;
    if (c.acharAutonomo.next())
        autonomo = c.acharAutonomo.value(0).toInt();
    c.acharAutonomo.close();
    // Both statements take the same five parameters, so the binding is shared and just the update
    // needs CODIGO as well.
    db::Query& w = autonomo ? c.alterarAutonomo : c.novoAutonomo;
    w.bind(QStringLiteral("NOME"), l.nome);
    w.bind(QStringLiteral("PIS"), l.pis);
    w.bind(QStringLiteral("DATANASC"), nascimento);
    w.bind(QStringLiteral("RG"), textoOuNulo(l.rg));
    w.bind(QStringLiteral("CPF"), textoOuNulo(l.cpf));
    if (autonomo) {
        w.bind(QStringLiteral("CODIGO"), *autonomo);
        w.executeUpdate();
    } else {
        w.executeUpdate();
        // The insert returns the CODIGO drawn from the generator; the payment below needs it as
        // its worker.
        autonomo = w.value(0).toInt();
    }

    // The same value serves the lookup and the write, so what is stored now is what a later import
    // will search for.
    const db::Value descricao = textoOuNulo(l.descricao);
    c.acharPagamento.bind(QStringLiteral("AUT"), *autonomo);
    c.acharPagamento.bind(QStringLiteral("ANO"), l.ano);
    c.acharPagamento.bind(QStringLiteral("MES"), l.mes);
    c.acharPagamento.bind(QStringLiteral("DESCRICAO"), descricao);
    c.acharPagamento.execute();
    std::optional<std::int64_t> pagamento;
    if (c.acharPagamento.next())
        pagamento = c.acharPagamento.value(0).toInt();
    c.acharPagamento.close();
    // Importing the same worker, month, year and description again overwrites the payment found
    // instead of adding a second one. A different description makes a separate payment.
    db::Query& p = pagamento ? c.alterarPagamento : c.novoPagamento;
    p.bind(QStringLiteral("AUT"), *autonomo);
    p.bind(QStringLiteral("ANO"), l.ano);
    p.bind(QStringLiteral("MES"), l.mes);
    p.bind(QStringLiteral("REMUNERACAO"), l.remuneracao);
    p.bind(QStringLiteral("INSS"), l.inss);
    p.bind(QStringLiteral("ISS"), l.iss);
    p.bind(QStringLiteral("IRRF"), l.irrf);
    p.bind(QStringLiteral("CBO"), l.cbo);
    p.bind(QStringLiteral("CATEGORIA"), l.categoria);
    p.bind(QStringLiteral("DESCRICAO"), descricao);
    p.bind(QStringLiteral("LIQUIDO"), l.liquido);
    if (pagamento)
        p.bind(QStringLiteral("CODIGO"), *pagamento);
    p.executeUpdate();

    c.importado.bind(QStringLiteral("CODIGO"), std::int64_t(codigoImportado));
    c.importado.bind(QStringLiteral("NOME"), l.nome);
    c.importado.bind(QStringLiteral("PIS"), l.pis);
    c.importado.bind(QStringLiteral("CATEGORIA"), l.categoria);
    c.importado.bind(QStringLiteral("CBO"), l.cbo);
    c.importado.bind(QStringLiteral("REMUNERACAO"), l.remuneracao);
    c.importado.executeUpdate();
}

} // namespace importa_impl
} // namespace

using namespace importa_impl;

QStringList separarCamposAutonomo(const QString& linha)
{
    QStringList campos;
    const int n = linha.size();
    // Every test of the position goes through this check, so a NUL ends the line just as its real
    // end does.
    auto fim = [&](int i) { return i >= n || linha.at(i).unicode() == 0; };
    int i = 0;
    while (!fim(i) && branco(linha.at(i)))
        ++i;
    // Each turn reads one field and then the separator after it. Blanks alone also separate, so an
    // unquoted Ana Lima,123 gives three fields: a name with a space must be quoted. For example,
    // "Ana, ""Bia""", 123,, gives the four fields Ana, "Bia" then 123 and two empty ones.
    while (!fim(i)) {
        QString campo;
        if (linha.at(i) == QLatin1Char('"')) {
            ++i;
            while (!fim(i)) {
                if (linha.at(i) == QLatin1Char('"')) {
                    // A doubled quote stands for one quote inside the field, so both characters
                    // are consumed and the field goes on. A single quote closes it, and a field
                    // never closed runs to the end of the line.
                    if (i + 1 < n && linha.at(i + 1) == QLatin1Char('"')) {
                        campo += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                campo += linha.at(i++);
            }
        } else {
            const int inicio = i;
            while (!fim(i) && linha.at(i).unicode() > ' ' && linha.at(i) != QLatin1Char(','))
                ++i;
            campo = linha.mid(inicio, i - inicio);
        }
        campos << campo.trimmed();
        while (!fim(i) && branco(linha.at(i)))
            ++i;
        if (!fim(i) && linha.at(i) == QLatin1Char(',')) {
            // With nothing after the comma the outer loop would stop without a turn for the last,
            // empty field, so it is added here.
            if (fim(i + 1))
                campos << QString();
            do
                ++i;
            while (!fim(i) && branco(linha.at(i)));
        }
    }
    return campos;
}

QString validarArquivoAutonomos(const QString& arquivo)
{
    if (arquivo.trimmed().isEmpty())
        return kMsgInformeArquivo;
    // Looks at the last three characters, case included, and not at the file's content.
    if (!arquivo.endsWith(QLatin1String("txt")))
        return kMsgFormatoInvalido;
    return {};
}

namespace {

std::optional<textfile::LineList> lerLinhasAutonomos(const QString& arquivo, QString* problema)
{
    QByteArray bytes;
    try {
        bytes = textfile::readWholeFile(arquivo, kMaxBytesArquivoAutonomos);
    } catch (const textfile::Error& e) {
        if (problema)
            *problema = e.message();
        return std::nullopt;
    }
    // A line ends at CR LF, LF or a lone CR; the end of the last line closes it and starts no
    // empty line after it, and a file of nothing but one line end has no line.
    qsizetype fimTexto = bytes.size();
    // At most one line end is dropped, so further blank lines at the end of the file stay and are
    // reported with their numbers.
    if (bytes.endsWith("\r\n"))
        fimTexto -= 2;
    else if (bytes.endsWith('\r') || bytes.endsWith('\n'))
        fimTexto -= 1;
    textfile::LineList linhas;
    if (fimTexto == 0)
        return linhas;
    // Room for every character at once: the text never holds more characters than the file
    // has bytes, and growing it step by step would hold two copies at the last step.
    linhas.reserve(fimTexto + 1);
    QString texto;
    qsizetype inicio = 0;
    // Runs one step past the text so that the last line, which has no line end left, is appended
    // too. With "a", CR LF, CR LF, "b", LF the text ends at 6 and the lines are "a", "" and "b".
    for (qsizetype i = 0;; ++i) {
        if (i < fimTexto && bytes.at(i) != '\r' && bytes.at(i) != '\n')
            continue;
        sys::fromCp1252(bytes.constData() + inicio, i - inicio, texto);
        linhas.append(texto);
        if (i >= fimTexto)
            break;
        // CR LF is one line end: without this step the LF would close an extra empty line and
        // shift the line numbers of the report.
        if (bytes.at(i) == '\r' && i + 1 < fimTexto && bytes.at(i + 1) == '\n')
            ++i;
        inicio = i + 1;
    }
    linhas.squeeze();
    return linhas;
}

} // namespace

std::optional<textfile::LineList> lerArquivoAutonomos(const QString& arquivo, QString* problema)
{
    // Running out of memory is reported like an unreadable file: the message goes to `problema`
    // and no lines are returned.
    return sys::refusingOnOutOfMemory(
        arquivo, [&] { return lerLinhasAutonomos(arquivo, problema); },
        [&](const QString& m) -> std::optional<textfile::LineList> {
            if (problema)
                *problema = m;
            return std::nullopt;
        });
}

std::optional<sys::Currency> valorNotacaoSistema(const QString& texto)
{
    // Thousands separators are refused, so "1.000,50" gives nothing instead of being taken for
    // another amount. The comma needs digits on both sides.
    static const QRegularExpression re(QStringLiteral("^[-+]?[0-9]+(,[0-9]+)?$"));
    if (!re.match(texto.trimmed()).hasMatch())
        return std::nullopt;
    return sys::Currency::parse(texto.trimmed());
}

// Computed on the total base and rounded to cents: a base of 1234,56 gives 246,912 and so 246,91.
sys::Currency ResultadoImportacao::patronal() const
{
    return (baseCalculo * sys::Rate::ratio(20, 100)).roundedTo(2);
}

// Rounded on its own, before totalReceber adds the two: a base of 1234,56 gives 135,8016 and so
// 135,80.
sys::Currency ResultadoImportacao::segurado() const
{
    return (baseCalculo * sys::Rate::ratio(11, 100)).roundedTo(2);
}

ResultadoImportacao ImportadorAutonomos::importar(const textfile::LineList& linhas, const std::function<void(int)>& progresso)
{
    ResultadoImportacao r;
    // The report's lines for the first bad lines, the rest counted: memory stays the same
    // whatever the number of bad (or blank) lines.
    textfile::BadLinesReport erros;
    // The warnings (a worker without category or CBO) the same way: a line's warnings together.
    textfile::BadLinesReport avisos(textfile::BadLinesReport::kMaxLines, u"com aviso");
    QStringList avisosDaLinha;
    db::Transaction& tx = m_dm.VADIravid;
    // Committed before the first line, so the rollback at the end of the loop returns to an empty
    // table and does not bring back the rows of the previous import.
    tx.execute(QStringLiteral("DELETE FROM AUTONOMOS_IMPORTADOS"));
    m_dm.commitRetaining();
    Comandos c(tx);
    static const QString kMarca = QStringLiteral("SAVEPOINT IMPORTA_AUTONOMO");
    static const QString kDesfaz = QStringLiteral("ROLLBACK TO SAVEPOINT IMPORTA_AUTONOMO");
    static const QString kLibera = QStringLiteral("RELEASE SAVEPOINT IMPORTA_AUTONOMO");

    int numero = 0;
    try {
        for (const QString& texto : linhas) {
            // Blank and refused lines count too, so the number in a message is the line's position
            // in the file.
            ++numero;
            if (progresso)
                progresso(numero);
            const QString prefixo = QStringLiteral("LINHA %1").arg(numero);
            if (texto.trimmed().isEmpty()) {
                erros.add(prefixo + QStringLiteral(": Linha em branco."));
                continue;
            }
            QStringList f = separarCamposAutonomo(texto);
            const QString primeiro = f.isEmpty() ? QString() : f.first();
            auto invalido = [&](const QString& motivo) {
                erros.add(prefixo + QStringLiteral(": Caracteres inválidos: ") + primeiro + QStringLiteral(" - ") + motivo);
            };
            if (f.size() < kCampos) {
                invalido(QStringLiteral("a linha tem %1 campos, são esperados %2").arg(f.size()).arg(kCampos));
                continue;
            }
            // References into the list: replacing elements 2 and 3 below leaves them valid, but
            // adding or removing fields would not.
            const QString& nome = f.at(0);
            const QString& pis = f.at(1);
            if (!pisValido(pis)) {
                erros.add(prefixo + QStringLiteral(": PIS/PASEP ") + pis + QStringLiteral(" do autônomo ") + nome
                               + QStringLiteral(" é Inválido!"));
                continue;
            }
            if (nome.isEmpty()) {
                erros.add(prefixo + QStringLiteral(": Autônomo ") + nome + QStringLiteral(" sem nome. PIS: ") + pis);
                continue;
            }
            // A missing category or CBO does not refuse the line; it gets a filler of zeros and a
            // warning. The warnings are added before the remaining checks, so a line refused
            // further down can appear in both reports.
            avisosDaLinha.clear();
            if (f.at(2).isEmpty()) {
                f[2] = QStringLiteral("00");
                avisosDaLinha << prefixo + QStringLiteral(": Autônomo ") + nome + QStringLiteral(" com categoria 00");
            }
            if (f.at(3).isEmpty()) {
                f[3] = QStringLiteral("000000");
                avisosDaLinha << prefixo + QStringLiteral(": Autônomo ") + nome + QStringLiteral(" com cbo 000000");
            }
            avisos.add(avisosDaLinha);
            try {
                // The filler written above is not looked up; it would otherwise be refused if the
                // CBO table had no such row.
                if (f.at(3) != QLatin1String("000000") && !cboExiste(c, f.at(3))) {
                    erros.add(prefixo + QStringLiteral(": CBO ") + f.at(3) + QStringLiteral(" do autônomo ") + nome
                                   + QStringLiteral(" é Inválido!"));
                    continue;
                }
            } catch (const db::Error& e) {
                // A lookup the database rejects costs just this line, and the import goes on.
                invalido(QStringLiteral("não foi possível consultar o CBO: ") + QString::fromUtf8(e.what()));
                continue;
            }
            // Needed here because valorCampo would quietly turn an empty amount into zero. A
            // written "0" is accepted.
            if (f.at(4).isEmpty()) {
                erros.add(prefixo + QStringLiteral(": Autônomo ") + nome + QStringLiteral(" sem remuneração"));
                continue;
            }
            if (!competenciaValida(f.at(5))) {
                erros.add(prefixo + QStringLiteral(": Autônomo ") + nome + QStringLiteral(" está com mês (")
                               + f.at(5).left(2) + QStringLiteral(") ou ano (") + f.at(5).mid(3, 4)
                               + QStringLiteral(") inválido!"));
                continue;
            }
            if (!FuncaoGeral::VeriCPF(f.at(10))) {
                erros.add(prefixo + QStringLiteral(": CPF ") + f.at(10) + QStringLiteral(" do autônomo ") + nome
                               + QStringLiteral(" é Inválido!"));
                continue;
            }

            Linha l;
            try {
                l = converter(f);
            } catch (const CampoInvalido& e) {
                invalido(QStringLiteral("campo %1: %2").arg(e.campo).arg(e.motivo));
                continue;
            }
            // A line's writes under a savepoint: one the database refuses undoes that line alone, and
            // the whole import is committed once, at the end.
            tx.execute(kMarca);
            try {
                // The number is consumed after the write succeeds, so the codes of
                // AUTONOMOS_IMPORTADOS run from 1 without gaps even when lines are refused.
                gravar(c, l, r.importados + 1);
                tx.execute(kLibera);
            } catch (const db::Error& e) {
                // Rolling back to a savepoint undoes the writes but keeps the savepoint itself, so
                // it is released as well.
                tx.execute(kDesfaz);
                tx.execute(kLibera);
                // The server's text may span several lines; simplified() puts it on one, as the
                // report has one entry per bad line.
                invalido(QStringLiteral("não foi possível gravar: ") + e.serverText().simplified());
                continue;
            }
            ++r.importados;
            r.totalRemuneracao += l.remuneracao;
            // For category 15 the 20 % is rounded line by line before it is added. A remuneration
            // of 1000,00 adds 200,00 to the base, which then yields 40,00 in patronal and 22,00 in
            // segurado.
            r.baseCalculo += l.categoria == 15 ? (l.remuneracao * sys::Rate::ratio(20, 100)).roundedTo(2) : l.remuneracao;
        }
    } catch (...) {
        // An error that stops the import leaves none of its lines.
        m_dm.rollbackRetaining();
        throw;
    }
    m_dm.commitRetaining();
    r.erros = erros.lines();
    r.avisos = avisos.lines();
    return r;
}

} // namespace payroll
