/*
 * Builds the yearly RAIS declaration of one entity from the payroll database, with an errors file
 * beside it. gerarRais writes the entity's records, runs the per-bond statements one by one into
 * temporary FitaPorMatricula files, then walks the year's pay rows while those files advance
 * beside them. All of these must come in the same registration order, because a tape only moves
 * forward. When a candidate's rows end, its register data and rows become one type 2 record, and
 * the count of those numbers the records and fills the trailer. Problems of a bond go through
 * ErrosVinculo to the errors file and to LinhasErros without stopping the run, while an ErroRais
 * ends it. The two final functions turn the result into the clerk's message.
 */
#include "federal/RaisGeracao.h"

#include "federal/RaisRegistros.h"

#include "data/AppErrors.h"
#include "data/DbErrorMessages.h"
#include "data/DecimoTerceiro.h"
#include "data/FuncaoGeral.h"
#include "data/NomePessoaArquivo.h"
#include "data/OrdemBanco.h"
#include "platform/report/Format.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <map>
#include <vector>

namespace federal {

namespace rais_geracao {

using Params = std::vector<std::pair<QString, db::Value>>;

// Binds only the parameters the statement names, so a single list can serve statements that use
// :PADRAO, :SUB or neither. A name that appears in no statement is therefore passed over silently,
// and a misspelt one would show up only as an unbound parameter of the query.
db::Query abrirRais(db::Transaction& tx, const QString& sql, const Params& params)
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        if (q.hasParameter(nome))
            q.bind(nome, valor);
    q.execute();
    return q;
}

// Trimmed, so that comparisons with codes such as "S" or "SB" hold even when the column comes
// padded with blanks.
QString texto(const db::Query& q, int i)
{
    return q.value(i).toString().trimmed();
}

const QString kMargemErro = QStringLiteral("          Erro: ");

// The bond as the register holds it.
struct Vinculo
{
    // codDeslig and grauInstrucao are kept as read, blanks included, while the other texts of this
    // line are trimmed when the bond is stored.
    QString pis, nome, cpf, ctps, serieCtps, sexo, racaCor, codDeslig, grauInstrucao, cbo, vinculoRais, codIbge;
    QDate dataDeslig, dataNasc, admissao;
    QString horaSem;
    sys::Currency salarioNivel;
    // Its pay figures of the year.
    sys::Currency salarioBase, salarioFixo;
    // Taken from the final thirteenth instalment paid in the same month; a month without an entry
    // counts as zero.
    QHash<QString, sys::Currency> descontoDT;                   // by month
    // Kept in ascending event code, the order of the statement. That order decides which
    // associative contributions take the two places of the record.
    std::vector<std::pair<qint64, sys::Currency>> totaisSindicais; // by event
};

// What a union event pays for and to whom. tipo picks the fields of the type 2 record: "1" the
// 3Assoc pair, "2" the first or second associative pair, "3" the Assis pair and "4" the Conf pair;
// another value fills none.
struct Sindicato
{
    QString tipo;
    QString cnpj;
};

// One pay row of the bond in the year (organs of the chosen entity).
struct LinhaFolha
{
    // Credit less deduction, so a deduction row is zero or negative and is skipped when the bond
    // is declared.
    sys::Currency liquido;
    QString mes;
    QString cprov;
    sys::Currency quantidade;
    // True for an event with INSS or with own-scheme incidence (AC_PMSS), not for INSS alone.
    bool inss = false;
    QString tipoDecimo;
};

// The errors of one bond: its label comes before its first line. Each line goes to the errors
// file and to the lines kept for the listing as it comes.
class ErrosVinculo
{
public:
    // Holds references to the writer and to the kept lines, so both must outlive this object.
    // Building it writes nothing: a bond without errors leaves no label behind.
    ErrosVinculo(textfile::Writer& arquivo, LinhasErros& destino, QString rotulo)
        : m_arquivo(arquivo), m_destino(destino), m_rotulo(std::move(rotulo))
    {
    }
    // The flag makes repeated calls harmless: the label goes out once, before the first error, and
    // later errors follow under it.
    void rotulo()
    {
        if (!m_escrito)
            escrever(m_rotulo);
        m_escrito = true;
    }
    void erro(const QString& linha)
    {
        rotulo();
        escrever(linha);
    }

private:
    // The one place where a line is written, which keeps the errors file and the printed listing
    // with the same lines in the same order.
    void escrever(const QString& linha)
    {
        m_arquivo.write(linha);
        m_destino.append(linha);
    }

    textfile::Writer& m_arquivo;
    LinhasErros& m_destino;
    QString m_rotulo;
    bool m_escrito = false;
};

// Lists the values that did not fit their record field, with the text given in each cut. The
// record must already have been built, since building it is what fills the cuts.
void listarCortes(ErrosVinculo& erros, const rais::Cortes& cortes)
{
    for (const rais::Corte& c : cortes)
        erros.erro(kMargemErro + QStringLiteral("Campo \"") + c.campo
                   + QStringLiteral("\" maior que o tamanho do registro, cortado: ") + c.valor);
}

// The rows of one statement ordered by registration, each kept under its registration in a
// temporary file and read back in that order beside the pay rows, whose bonds come in the same
// order: the statement, and the engine's sort behind it, is let go before the next one is
// opened, and only the record being read is held.
class FitaPorMatricula
{
public:
    // The file is created at once, so an unusable temporary folder fails here, before any row is
    // read. The stream works directly on the file and stays valid as long as the object does.
    FitaPorMatricula()
    {
        m_arquivo.setFileTemplate(QDir(QDir::tempPath()).filePath(QStringLiteral("rais-XXXXXX")));
        if (!m_arquivo.open())
            falhar(QStringLiteral("criar"));
        m_fluxo.setDevice(&m_arquivo);
    }
    // Records must be written in ascending registration as the database orders text, one per
    // registration, because em() never goes back. dados may be left empty when only the presence
    // of the registration matters, as with the candidates.
    void gravar(const QString& matricula, const QByteArray& dados = {})
    {
        m_fluxo << matricula << dados;
        if (m_fluxo.status() != QDataStream::Ok)
            falhar(QStringLiteral("gravar"));
        ++m_registros;
    }
    qint64 registros() const { return m_registros; }
    // Once every record is written: reading starts from the first.
    void rebobinar()
    {
        // The flush brings buffered records to the file before reading starts. The first record is
        // loaded here, so until this call em() finds nothing, whatever was written.
        if (!m_arquivo.flush() || !m_arquivo.seek(0))
            falhar(QStringLiteral("ler"));
        m_ha = ler();
    }
    // Moves past the records of registrations before `matricula`; true while the current one is its.
    bool em(const QString& matricula)
    {
        // Successive calls must ask for registrations in ascending order. With records 10, 30 and
        // 50, asking for 30 drops 10 and gives true; asking for 40 moves on to 50 and gives false,
        // and 50 is still there when its turn comes. A match does not advance, so the same
        // registration may be asked again. The comparison has to be the database's, or a different
        // collation would skip records.
        while (m_ha && data::compararTextoComoBanco(m_matricula, matricula) < 0)
            m_ha = ler();
        return m_ha && data::compararTextoComoBanco(m_matricula, matricula) == 0;
    }
    // Holds the data of the asked registration only right after em() returned true; otherwise it
    // is the next bond's or the last one read.
    const QByteArray& dados() const { return m_dados; }

private:
    // At the end of the file the last record stays in the fields, so callers must go by the
    // result, kept in m_ha, and not by the contents.
    bool ler()
    {
        if (m_arquivo.atEnd())
            return false;
        m_fluxo >> m_matricula >> m_dados;
        if (m_fluxo.status() != QDataStream::Ok)
            falhar(QStringLiteral("ler"));
        return true;
    }
    [[noreturn]] void falhar(const QString& acao)
    {
        throw std::runtime_error(QStringLiteral("Falha ao %1 o arquivo temporário: %2")
                                     .arg(acao, m_arquivo.errorString())
                                     .toStdString());
    }

    QTemporaryFile m_arquivo;
    QDataStream m_fluxo;
    QString m_matricula;
    QByteArray m_dados;
    bool m_ha = false;
    qint64 m_registros = 0;
};

// A money figure in a record: its raw value.
QDataStream& operator<<(QDataStream& d, const sys::Currency& v)
{
    // The raw integer goes out and comes back through fromRaw, so no rounding or text conversion
    // touches the amount on its way through the temporary file.
    return d << qint64(v.raw());
}

QDataStream& operator>>(QDataStream& d, sys::Currency& v)
{
    qint64 raw = 0;
    d >> raw;
    v = sys::Currency::fromRaw(raw);
    return d;
}

} // namespace rais_geracao

// Returns an empty string when the parameters are good, else the first refusal found. It looks
// only at the form of the values; whether the entity exists or the year has payroll is checked
// later against the database.
QString validarRais(const ParametrosRais& p)
{
    if (p.caminho.trimmed().isEmpty())
        return QStringLiteral("Informe o caminho do arquivo.");
    // The declaration is a file: "Procurar ..." proposes RAIS.DEC.
    if (QFileInfo(p.caminho.trimmed()).isDir())
        return QStringLiteral("\"%1\" é uma pasta, não um arquivo.").arg(QDir::toNativeSeparators(p.caminho.trimmed()));
    static const QRegularExpression quatroDigitos(QStringLiteral("^\\d{4}$"));
    if (!quatroDigitos.match(p.anoBase.trimmed()).hasMatch())
        return QStringLiteral("Informe o ano base com quatro dígitos.");
    // The star accepts an empty code on purpose: it means that the entity in use is the one
    // declared.
    static const QRegularExpression digitos(QStringLiteral("^\\d*$"));
    if (!digitos.match(p.subEntidade.trimmed()).hasMatch())
        return QStringLiteral("Código de entidade inválido: %1").arg(p.subEntidade.trimmed());
    if (p.arquivoErros.trimmed().isEmpty())
        return QStringLiteral("Informe o arquivo de erros.");
    return {};
}

// The "\r" marks are the line breaks of the message. Errors are mentioned in either outcome,
// because they do not stop the file from being written.
QString mensagemFinalRais(const ResultadoRais& r, const QString& arquivoErros)
{
    const QString arquivo = QDir::toNativeSeparators(r.arquivo);
    const QString meses = avisoMesesSemFolha(r.folhas);
    QString m;
    // The count of candidates tells the two reasons apart. It is taken before the bond type and
    // the post are looked at: zero means that nobody had qualifying pay, while 12 candidates with
    // none declared means that all 12 were left out by the register.
    if (r.declarados == 0) {
        // A declaration of nobody is no success: the clerk is told why before delivering it.
        const QString motivo
            = r.candidatos == 0
                  ? QStringLiteral("nenhum vínculo teve remuneração com incidência de INSS ou de previdência própria "
                                   "em %1 nos órgãos da entidade declarada")
                        .arg(r.folhas.ano)
                  : QStringLiteral("os %1 vínculo(s) com remuneração em %2 não são de um tipo de vínculo com \"Informar "
                                   "à Rais ?\" marcado (Cadastros > Vínculos) ou não têm cargo")
                        .arg(QString::number(r.candidatos), r.folhas.ano);
        m = QStringLiteral("Nenhum vínculo foi declarado: %1.\rO arquivo %2 foi gravado só com os registros da "
                           "entidade (tipos 0, 1 e 9).")
                .arg(motivo, arquivo);
    } else {
        // The words "com sucesso" are used only when there is no notice about months without
        // payroll; that notice follows in the next paragraph of the message.
        m = (meses.isEmpty() ? QStringLiteral("Arquivo gerado com sucesso:") : QStringLiteral("Arquivo gerado:"))
            + QStringLiteral("\r%1\r\r%2 vínculo(s) declarado(s) de %3 com remuneração no ano.")
                  .arg(arquivo, QString::number(r.declarados), QString::number(r.candidatos));
    }
    if (!meses.isEmpty())
        m += QStringLiteral("\r\r") + meses;
    if (!r.erros.isEmpty())
        m += QStringLiteral("\rOs erros encontrados não impediram a geração; estão em %1 e no relatório de erros impresso.")
                 .arg(QDir::toNativeSeparators(arquivoErros));
    return m;
}

// Errors listed for bonds do not make this true by themselves; only an empty declaration or a
// month without payroll does.
bool avisoFinalRais(const ResultadoRais& r)
{
    return r.declarados == 0 || !r.folhas.mesesSemFolha.isEmpty();
}

void LinhasErros::append(const QString& linha)
{
    // The temporary storage is made with the first line, so a run without errors creates none.
    if (!m_blocos)
        m_blocos = std::make_shared<sys::BlocosTemporarios>(nullptr, QStringLiteral("erros-rais-XXXXXX"));
    const auto bytes = qint64(linha.size()) * qint64(sizeof(QChar));
    // Only the start of each line is kept. Its length comes from the start of the next one, or
    // from m_fim for the last, so the lines must lie one after the other with nothing else written
    // to these blocks. With starts 0 and 6 and m_fim 16, the lines are 6 and 10 bytes long, or 3
    // and 5 characters.
    m_inicios.push_back(m_blocos->gravar(reinterpret_cast<const char*>(linha.constData()), bytes).inicio);
    m_fim += bytes;
}

QString LinhasErros::operator[](qsizetype i) const
{
    // The checked access comes first because m_blocos is still null while no line has been
    // appended.
    const qint64 inicio = m_inicios.at(std::size_t(i));
    const qint64 fim = std::size_t(i) + 1 < m_inicios.size() ? m_inicios[std::size_t(i) + 1] : m_fim;
    const QByteArray b = m_blocos->ler({inicio, qint32(fim - inicio)});
    return QString(reinterpret_cast<const QChar*>(b.constData()), b.size() / qsizetype(sizeof(QChar)));
}

// Brings every line back into memory as one text, which is what the temporary storage avoids;
// toList has the same cost.
QString LinhasErros::join(const QString& separador) const
{
    QString r;
    for (qsizetype i = 0; i < size(); ++i) {
        if (i > 0)
            r += separador;
        r += (*this)[i];
    }
    return r;
}

QStringList LinhasErros::toList() const
{
    QStringList r;
    r.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        r << (*this)[i];
    return r;
}

bool Remunacao_posterior_admissao(const QString& mesAdm, const QString& mesRemu, const QString& anoAdm,
                                  const QString& anoRemu)
{
    // Compares year and month as one text, which is right only with four-digit years and two-digit
    // months. For an admission in 03/2024, pay of 02/2024 gives "202403" > "202402" and so false,
    // while pay of 03/2024 gives true: the month of admission itself counts as after it.
    return !(anoAdm + mesAdm > anoRemu + mesRemu);
}

// Runs inside the caller's transaction and only reads from it. Refusals the clerk can act on leave
// as ErroRais with their own text; any other failure gets a prefix naming the bond at hand. The
// returned counts and lines are complete only when the function returns normally.
ResultadoRais gerarRais(db::Transaction& tx, const ParametrosRais& p)
{
    using namespace rais_geracao;
    if (const QString recusa = validarRais(p); !recusa.isEmpty())
        throw ErroRais(recusa);

    const QString ano = p.anoBase.trimmed();
    const int anoInt = ano.toInt();
    const QDate hoje = p.hoje.isValid() ? p.hoje : QDate::currentDate();
    // Declared outside the try so that the handler at the end can still name the bond being
    // declared.
    QString matriculaAtual;
    ResultadoRais r;
    try {
        // A year the database holds no payroll of is refused before anything is written: a file
        // declaring none of the bonds of that year would pass for the year's declaration.
        r.folhas = lerFolhasDoAno(tx, ano);
        // Thrown before either output is opened, so a refused year does not reach the writing of
        // files.
        if (const QString recusa = recusaAnoSemFolha(r.folhas); !recusa.isEmpty())
            throw ErroRais(recusa);

        // The entity in use (the listing's client) and the declared one.
        db::Query padrao = abrirRais(
            tx, QStringLiteral("SELECT FIRST 1 CODIGO, RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S' ORDER BY CODIGO"),
            {});
        if (!padrao.next())
            throw ErroRais(QStringLiteral("Não há entidade em uso (ENT_PADRAO = 'S') cadastrada."));
        const qint64 codigoPadrao = padrao.value(0).toInt();
        r.cliente = texto(padrao, 1);
        padrao.close();

        const QString sub = p.subEntidade.trimmed();
        // The columns are read below by position, so a change in this list must be matched by the
        // indexes that follow.
        const QString colunasEnt = QStringLiteral(
            "SELECT INSCRICAO, RAZAO_SOCIAL, ENDERECO, NRUA, COMPLEMENTO, BAIRRO, CEP, COD_IBGE, TELEFONE, "
            "END_INTERNET, CNAE, CONCLA, PORTE, SIMPLES FROM ENTIDADE ");
        db::Query ent = sub.isEmpty() ? abrirRais(tx, colunasEnt + QStringLiteral("WHERE CODIGO = :C"),
                                                  {{QStringLiteral("C"), codigoPadrao}})
                                      : abrirRais(tx, colunasEnt + QStringLiteral("WHERE CODIGO = :C"),
                                                  {{QStringLiteral("C"), sub.toLongLong()}});
        if (!ent.next())
            throw ErroRais(QStringLiteral("Entidade %1 não cadastrada.").arg(sub));
        const QString cnpj = texto(ent, 0);
        const QString razao = FuncaoGeral::RemoverAcentos(texto(ent, 1));
        const QString endereco = FuncaoGeral::RemoverAcentos(texto(ent, 2));
        const QString nrua = FuncaoGeral::RemoverAcentos(texto(ent, 3));
        const QString complemento = FuncaoGeral::RemoverAcentos(texto(ent, 4));
        const QString bairro = FuncaoGeral::RemoverAcentos(texto(ent, 5));
        const QString cep = texto(ent, 6);
        const QString codIbge = texto(ent, 7);
        const QString telefone = texto(ent, 8);
        const QString email = texto(ent, 9).toUpper();
        const QString cnae = texto(ent, 10);
        const QString concla = texto(ent, 11);
        const QString porte = texto(ent, 12);
        const QString simples = texto(ent, 13);
        ent.close();
        QString nomeMun, ufMun;
        {
            db::Query mun = abrirRais(tx,
                                      QStringLiteral("SELECT NOME_MUNICIPIO, COD_UF FROM MUNICIPIO WHERE COD_IBGE = :C"),
                                      {{QStringLiteral("C"), codIbge}});
            // A municipality that is not registered is no error: its name and state go out empty.
            if (mun.next()) {
                nomeMun = texto(mun, 0);
                ufMun = texto(mun, 1);
            }
        }

        // The organs whose pay rows count: those of the sub-entity, or those of
        // no sub-entity or of the entity in use.
        const QString condOrgao = sub.isEmpty()
                                      ? QStringLiteral(" AND (O.CD_SUBENT IS NULL OR O.CD_SUBENT = :PADRAO) ")
                                      : QStringLiteral(" AND O.CD_SUBENT = :SUB ");
        // Carries both organ parameters, although condOrgao names only one of them; abrirRais
        // leaves the other unbound.
        const Params base = {{QStringLiteral("ANO"), ano},
                             {QStringLiteral("PADRAO"), codigoPadrao},
                             {QStringLiteral("SUB"), sub.isEmpty() ? db::Value() : db::Value(sub.toLongLong())}};

        // Both files belong to one output, committed at the very end, so commit is reached only
        // when every record has been written. The declaration is opened first, and the first path
        // returned by commit is the one reported.
        textfile::Output saida;
        if (p.renomear)
            saida.setRename(p.renomear);
        textfile::Writer& w = saida.open(p.caminho, {.lineLength = rais::kTamanhoLinha});
        textfile::Writer& we = saida.open(p.arquivoErros, {.lineLength = 0});

        // Types 0 and 1.
        rais::Cortes cortesEntidade;
        rais::Tipo0 t0;
        t0.numArq = QStringLiteral("1");
        t0.cnpj = t0.cnpjResp = cnpj;
        t0.indSubArq = QStringLiteral("00");
        t0.idEnd = QStringLiteral("1");
        t0.firmaResp = t0.nomeResp = razao;
        t0.nomeLogResp = endereco;
        t0.numLogResp = nrua;
        t0.compResp = complemento;
        t0.bairroResp = bairro;
        t0.cepResp = cep;
        t0.codMunResp = codIbge;
        t0.nomeMunResp = nomeMun;
        t0.ufResp = ufMun;
        // The telephone is expected to begin with the area code and to carry no punctuation:
        // "1133334444" gives "11" and "33334444".
        t0.dddResp = telefone.left(2);
        t0.telResp = telefone.mid(2, 10);
        t0.emailResp = email;
        t0.indRet = p.indRet.left(1);
        // The date of correction is filled only for a correcting declaration; otherwise the
        // invalid date stands for no date.
        t0.dataGerRet = t0.indRet == QLatin1String("1") ? hoje : QDate();
        t0.dataGer = hoje;
        w.write(rais::tipo0(t0, &cortesEntidade));

        rais::Tipo1 t1;
        // The entity's two records take sequence numbers 1 and 2, which is why the bonds are
        // numbered from 3.
        t1.seqArq = QStringLiteral("2");
        t1.cnpjEnt = cnpj;
        t1.indSubArq = QStringLiteral("00");
        t1.nomeEnt = razao;
        t1.nomeLogEnt = endereco;
        t1.numLogEnt = nrua;
        t1.compLogEnt = complemento;
        t1.bairroEnt = bairro;
        t1.cepEnt = cep;
        t1.codMunEnt = codIbge;
        t1.nomeMunEnt = nomeMun;
        t1.ufEnt = ufMun;
        t1.dddEnt = t0.dddResp;
        t1.telEnt = t0.telResp;
        t1.indFimAtiv = t1.indPat = QStringLiteral("2");
        t1.anoBase = ano;
        t1.patServProp = t1.patAdmCoz = t1.patRefConv = t1.patQtdeMe5 = t1.patQtdeMa5 = QStringLiteral("0");
        t1.emailEnt = email;
        t1.cnae = cnae;
        t1.concla = concla;
        t1.portEmp = porte;
        t1.qtdeSocEnt = p.proprietarios.trimmed();
        t1.dBase = p.mesBase.left(2);
        // The codes cross over: "1" in the register becomes "2" in the file, and anything else, an
        // empty field included, becomes "1".
        t1.simples = simples == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
        t1.tipoPonto = p.tipoPonto.left(2);
        t1.dataFimAtiv = hoje;
        w.write(rais::tipo1(t1, &cortesEntidade));
        {
            // Its own scope and label keep the entity's cuts apart from those of the bonds;
            // without cuts not even the label is written.
            ErrosVinculo erros(we, r.erros, QStringLiteral("Entidade :") + cnpj + u'-' + razao);
            listarCortes(erros, cortesEntidade);
        }

        // The candidates: a positive credit of an event with INSS or own-scheme incidence in the
        // year, in an organ that counts. Their registrations are read first, in order, and the
        // statement let go: held open, its sort of the year's credits would stay in memory beside
        // the reads below.
        QString sqlCandidatos = QStringLiteral(
            "SELECT DISTINCT F.MATRICULA FROM FOLHA F, PROVENTOS P, FUNCIONARIO FUNC, ORGAO O "
            "WHERE O.CODIGO = F.CD_ORGAO AND FUNC.MATRICULA = F.CD_FUNCIONA AND P.CODIGO = F.CD_PROVENTO "
            "AND (P.INSS = 'S' OR P.AC_PMSS = 'S') AND F.VL_TOTAL_PRO > 0 AND F.ANO_REF = :ANO") + condOrgao;
        // Bonds with no PIS/PASEP, or with one beginning with 11 or 168, leave the candidates
        // here. Only candidates are declared further on, so this one condition also takes them out
        // of the counts and the progress.
        if (p.semPasep)
            sqlCandidatos += QStringLiteral(" AND (NOT FUNC.PIS_PASEP IS NULL AND FUNC.PIS_PASEP <> '') "
                                            "AND NOT (FUNC.PIS_PASEP LIKE '11%') AND NOT (FUNC.PIS_PASEP LIKE '168%')");
        FitaPorMatricula candidatos;
        {
            // DISTINCT matters beyond saving space: the number of records becomes r.candidatos, so
            // a repeated registration would be counted twice. The block ends the query before the
            // next one is opened.
            db::Query q = abrirRais(tx, sqlCandidatos + QStringLiteral(" ORDER BY F.MATRICULA"), base);
            while (q.next())
                candidatos.gravar(q.value(0).toString());
        }
        candidatos.rebobinar();
        r.candidatos = int(candidatos.registros());

        // Everything below is read one statement at a time, in registration order, into its own
        // temporary file, and then beside the pay rows, one bond at a time: held open side by side,
        // the statements' sorts would all stay in memory together.

        // The rows the contract salary and the 'DT' deductions come from, of any organ, in one read:
        // the 'SB' rows, the 'DT' rows, the fixed earnings of the normal payroll and its fixed 'PD'
        // and 'SB' earnings (two rows that tie are taken in the order they were written). Each
        // bond's are kept as its contract salary figures and its 'DT' deduction of each month.
        // Contract salary: the calculation base of the 'SB' row of the latest month, else the fixed
        // earnings of the normal payroll in the last month with a fixed 'PD' or 'SB' earning.
        FitaPorMatricula salarios;
        {
            // No organ condition here, unlike the statements around it. The left join keeps rows
            // whose event is not registered, which still count for an 'SB' base, and F.CODIGO
            // settles which of two rows of the same month comes first.
            db::Query q = abrirRais(
                tx,
                QStringLiteral("SELECT F.MATRICULA, F.MES_REF, F.CPROV, F.BASE_CALCULO, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, "
                               "F.TIPOFOLHA, F.TIPOPROV, F.FIXO, P.FIXO, P.CODIGO FROM FOLHA F "
                               "LEFT JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE F.ANO_REF = :ANO AND "
                               "(F.CPROV IN ('SB', 'DT') OR (F.TIPOFOLHA = 'N' AND F.TIPOPROV = 'P' AND (P.FIXO = 'S' "
                               "OR (F.FIXO = 'S' AND F.VL_TOTAL_PRO > 0 AND F.CPROV IN ('PD', 'SB'))))) "
                               "ORDER BY F.MATRICULA, F.CODIGO"),
                base);
            // The inner loop stops on the first row of the next bond, already fetched. The outer
            // loop therefore must not advance by itself, or that row would be lost.
            for (bool ha = q.next(); ha;) {
                const QString matricula = q.value(0).toString();
                sys::Currency salarioBase, salarioFixo;
                QHash<QString, sys::Currency> descontoDT;
                QString mesSb, mesFixo;
                bool comSb = false, comFixo = false;
                QHash<QString, sys::Currency> fixosDoMes;
                for (; ha && data::compararTextoComoBanco(q.value(0).toString(), matricula) == 0; ha = q.next()) {
                    const QString mes = texto(q, 1);
                    const QString cprov = texto(q, 2);
                    const bool comEvento = !q.value(10).isNull();
                    // Strictly later months replace the base, so among rows of the same month the
                    // first one stays: with bases in 03, 11 and 11, the first row of 11 is used.
                    // The row's payroll type does not matter, which is why this comes before the
                    // filter on normal earnings.
                    if (cprov == QLatin1String("SB") && (!comSb || mes > mesSb)) {
                        comSb = true;
                        mesSb = mes;
                        salarioBase = q.value(3).toCurrency();
                    }
                    // The first 'DT' row of each month wins, and only if its event is registered.
                    // A null deduction is stored as zero and still takes the month's place.
                    if (cprov == QLatin1String("DT") && comEvento && !descontoDT.contains(mes))
                        descontoDT.insert(mes, q.value(5).isNull() ? sys::Currency() : q.value(5).toCurrency());
                    if (texto(q, 6) != QLatin1String("N") || texto(q, 7) != QLatin1String("P"))
                        continue;
                    // Two different flags are at work. This one, the event's own, decides what is
                    // summed for the month; the row's flag, tested below, decides which month is
                    // used. A single row may do both.
                    if (texto(q, 9) == QLatin1String("S")) {
                        sys::Currency& soma = fixosDoMes[mes];
                        if (!q.value(4).isNull())
                            soma += q.value(4).toCurrency();
                    }
                    if (texto(q, 8) == QLatin1String("S") && !q.value(4).isNull()
                        && q.value(4).toCurrency() > sys::Currency()
                        && (cprov == QLatin1String("PD") || cprov == QLatin1String("SB"))
                        && (!comFixo || data::compararTextoComoBanco(mes, mesFixo) > 0)) {
                        comFixo = true;
                        mesFixo = mes;
                    }
                }
                // With fixed events of 1.500,00 and 200,00 in the chosen month, the figure is
                // 1.700,00. A chosen month without a fixed event gives zero, and the salary of the
                // bond's level is then used if there is no 'SB' base either.
                if (comFixo)
                    salarioFixo = fixosDoMes.value(mesFixo);
                QByteArray dados;
                QDataStream d(&dados, QIODevice::WriteOnly);
                // lerVinculo reads these back in exactly this order. The number of months goes
                // before the pairs so that the reader knows how many to expect.
                d << salarioBase << salarioFixo << qint32(descontoDT.size());
                for (auto it = descontoDT.cbegin(); it != descontoDT.cend(); ++it)
                    d << it.key() << it.value();
                salarios.gravar(matricula, dados);
            }
        }
        salarios.rebobinar();

        // The unions of each event (the first row of each).
        QHash<qint64, Sindicato> sindicatos;
        {
            db::Query q = abrirRais(tx, QStringLiteral("SELECT CD_PROVENTO, TIPO, CNPJ FROM SINDICATO ORDER BY CODIGO"), {});
            while (q.next())
                if (!sindicatos.contains(q.value(0).toInt()))
                    sindicatos.insert(q.value(0).toInt(), {texto(q, 1), texto(q, 2)});
        }
        // The bonds' yearly union totals, by event.
        FitaPorMatricula totaisSindicais;
        {
            // The events come in ascending code within each bond, and this order is kept all the
            // way to the choice of the associative fields.
            db::Query q = abrirRais(
                tx,
                QStringLiteral("SELECT F.MATRICULA, F.CD_PROVENTO, COALESCE(SUM(F.VL_TOTAL_DSP), 0) FROM FOLHA F, ORGAO O "
                               "WHERE O.CODIGO = F.CD_ORGAO") + condOrgao
                    + QStringLiteral(" AND F.ANO_REF = :ANO AND F.CD_PROVENTO IN (SELECT DISTINCT CD_PROVENTO FROM "
                                     "SINDICATO) GROUP BY F.MATRICULA, F.CD_PROVENTO ORDER BY F.MATRICULA, F.CD_PROVENTO"),
                base);
            for (bool ha = q.next(); ha;) {
                const QString matricula = q.value(0).toString();
                QByteArray dados;
                QDataStream d(&dados, QIODevice::WriteOnly);
                // No count is stored: the pairs are the whole record, and the reader goes on until
                // the data ends. The type written must stay the qint64 that is read back.
                for (; ha && data::compararTextoComoBanco(q.value(0).toString(), matricula) == 0; ha = q.next())
                    d << qint64(q.value(1).toInt()) << q.value(2).toCurrency();
                totaisSindicais.gravar(matricula, dados);
            }
        }
        totaisSindicais.rebobinar();

        // The bonds of RAIS bond types paid in the year.
        FitaPorMatricula vinculos;
        {
            // The inner joins leave out a bond without a post or without a bond type marked for
            // RAIS; such a bond stays a candidate but is not declared. The salary level is
            // optional, so its join is a left one.
            db::Query q = abrirRais(
                tx,
                QStringLiteral("SELECT VF.MATRICULA, F.PIS_PASEP, F.NOME, F.CPF, F.CTPS, F.SERIE_CTPS, F.SEXO, F.RACA_COR, "
                               "VF.COD_DESLIG, VF.DATA_DESLIG, F.GRAU_INSTRUCAO, F.DATANASC, C.CBO, V.VINCULO_RAIS, "
                               "F.COD_IBGE, VF.HORA_SEM, VF.DAT_ADMISS, NS.SALARIO "
                               "FROM FUNCIONARIO F JOIN VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = F.MATRICULA "
                               "JOIN CARGOS C ON C.CODIGO = VF.CARGO JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                               "LEFT JOIN NIVEL_SALARIO NS ON NS.CODIGO = VF.CD_NIVSAL "
                               "WHERE V.RAIS = 'S' AND EXISTS (SELECT 1 FROM FOLHA X WHERE X.MATRICULA = VF.MATRICULA "
                               "AND X.ANO_REF = :ANO) ORDER BY VF.MATRICULA"),
                base);
            while (q.next()) {
                QByteArray dados;
                QDataStream d(&dados, QIODevice::WriteOnly);
                // The order written here is the one lerVinculo reads, and the stream holds no
                // field names: a column added or moved must change in both places, with the same
                // types.
                for (int i : {1, 2, 3, 4, 5, 6, 7})
                    d << texto(q, i);
                d << q.value(8).toString() << q.value(9).toDate() << q.value(10).toString() << q.value(11).toDate();
                for (int i : {12, 13, 14, 15})
                    d << texto(q, i);
                d << q.value(16).toDate() << q.value(17).toCurrency();
                vinculos.gravar(q.value(0).toString(), dados);
            }
        }
        vinculos.rebobinar();

        // The pay rows of the year, bond by bond.
        db::Query folha = abrirRais(
            tx,
            QStringLiteral("SELECT F.MATRICULA, (COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0)), F.MES_REF, "
                           "P.CPROV, F.QUANTIDADE, CASE WHEN (P.INSS = 'S' OR P.AC_PMSS = 'S') THEN 'S' ELSE 'N' END, "
                           "F.TIPODECIMO FROM FOLHA F, PROVENTOS P, ORGAO O WHERE F.CD_ORGAO = O.CODIGO "
                           "AND P.CODIGO = F.CD_PROVENTO") + condOrgao
                + QStringLiteral(" AND F.ANO_REF = :ANO ORDER BY F.MATRICULA, F.MES_REF"),
            base);

        // One bond's figures, read when its pay rows end.
        const auto lerVinculo = [&](const QString& matricula, Vinculo& v) {
            // Must be called with ascending registrations, since it moves three tapes forward.
            // False means that the bond is not in the register selection, and the other two tapes
            // are then left where they are; they catch up at the next call.
            if (!vinculos.em(matricula))
                return false;
            {
                QDataStream d(vinculos.dados());
                d >> v.pis >> v.nome >> v.cpf >> v.ctps >> v.serieCtps >> v.sexo >> v.racaCor >> v.codDeslig
                    >> v.dataDeslig >> v.grauInstrucao >> v.dataNasc >> v.cbo >> v.vinculoRais >> v.codIbge
                    >> v.horaSem >> v.admissao >> v.salarioNivel;
            }
            // Missing records in the next two tapes are normal, so the figures start from zero and
            // empty instead of relying on a record being found.
            v.salarioBase = v.salarioFixo = sys::Currency();
            v.descontoDT.clear();
            if (salarios.em(matricula)) {
                QDataStream d(salarios.dados());
                qint32 meses = 0;
                d >> v.salarioBase >> v.salarioFixo >> meses;
                for (qint32 i = 0; i < meses; ++i) {
                    QString mes;
                    sys::Currency valor;
                    d >> mes >> valor;
                    v.descontoDT.insert(mes, valor);
                }
            }
            v.totaisSindicais.clear();
            if (totaisSindicais.em(matricula)) {
                QDataStream d(totaisSindicais.dados());
                while (!d.atEnd()) {
                    qint64 evento = 0;
                    sys::Currency total;
                    d >> evento >> total;
                    v.totaisSindicais.push_back({evento, total});
                }
            }
            return true;
        };

        // Counts the candidates handled, declared or not, so that the progress reaches
        // r.candidatos even when bonds are left out.
        int posicao = 0;
        // Turns one candidate and its pay rows into a type 2 record. A bond that lerVinculo does
        // not find only moves the progress on: it takes no sequence number and no error line.
        auto declarar = [&](const QString& matricula, const std::vector<LinhaFolha>& linhas) {
            matriculaAtual = matricula;
            ++posicao;
            Vinculo v;
            if (lerVinculo(matricula, v)) {
                ErrosVinculo erros(we, r.erros, QStringLiteral("Servidor :") + matricula + u'-' + v.nome);
                bool pisValido = false;
                try {
                    pisValido = FuncaoGeral::ValidaPIS(v.pis);
                } catch (const data::ConversionError&) {
                    pisValido = false;   // a character that is no digit fails the check
                }
                // An invalid number is only reported; the bond is still declared with the number
                // as it is registered.
                if (!pisValido)
                    erros.erro(kMargemErro + QStringLiteral("Pis\\Pasep Inválido ") + v.pis);

                rais::Tipo2 t2;
                t2.pisPasep = v.pis;
                t2.cpf = v.cpf;
                t2.ctps = v.ctps;
                t2.serieCtps = v.serieCtps;
                t2.nomeEmp = nomePessoaArquivo(v.nome);
                t2.codNac = QStringLiteral("10");
                t2.raca = rais::racaRais(v.racaCor);
                t2.defFis = QStringLiteral("0");
                t2.sexo = v.sexo == QLatin1String("M") ? QStringLiteral("1") : QStringLiteral("2");
                t2.grauInstr = rais::grauInstrucaoRais(v.grauInstrucao);
                t2.dataNasc = v.dataNasc;
                t2.dataAdmim = v.admissao;
                t2.tAdmim = t2.tTrab = QStringLiteral("1");
                t2.cbo = v.cbo;
                t2.horasSemana = v.horaSem;
                t2.vinculo = v.vinculoRais;
                t2.alvaraMenor = QStringLiteral("2");
                t2.codIbge = v.codIbge;
                t2.inscEnt = cnpj;
                t2.indSubArq = QStringLiteral("00");

                // Three sources in order of preference, a zero meaning that a source has nothing:
                // the 'SB' base, then the fixed earnings, then the level's salary. With 0,
                // 1.700,00 and 1.500,00 the record gets 1.700,00.
                t2.salContrat = !v.salarioBase.isZero()   ? v.salarioBase
                                : !v.salarioFixo.isZero() ? v.salarioFixo
                                                          : v.salarioNivel;

                // A dismissal in another year is not this declaration's, so neither its code nor
                // its date is written.
                if (v.dataDeslig.isValid() && v.dataDeslig.year() == anoInt) {
                    const QString cod = v.codDeslig.trimmed();
                    // Three outcomes for the code: empty, the date is declared alone; not a
                    // number, the whole generation stops with an ErroRais naming the bond; a
                    // number codigoDesligamentoRais does not accept, the code stays blank and the
                    // date is still declared.
                    if (!cod.isEmpty()) {
                        bool ok = false;
                        const int n = cod.toInt(&ok);
                        if (!ok)
                            throw ErroRais(QStringLiteral("Código de desligamento inválido na matrícula ") + matricula
                                           + u'-' + v.nome + QStringLiteral(" corrija e tente gerar novamente "));
                        if (rais::codigoDesligamentoRais(n))
                            t2.codDeslig = v.codDeslig.left(2);
                    }
                    t2.dataDeslig = v.dataDeslig;
                }

                t2.filSind = QStringLiteral("2");
                for (const auto& [evento, total] : v.totaisSindicais) {
                    const auto itS = sindicatos.constFind(evento);
                    if (itS == sindicatos.constEnd())
                        continue;
                    const Sindicato& s = *itS;
                    if (s.tipo == QLatin1String("1")) {
                        t2.valor3Assoc = total;
                        t2.cnpj3Assoc = s.cnpj;
                    } else if (s.tipo == QLatin1String("2")) {
                        // A zero amount marks a free place. With three associative events of 100,
                        // 80 and 50, the first two fill the places in event order and the third is
                        // listed among the errors with its event, CNPJ and amount.
                        if (t2.valor1Assoc.isZero()) {
                            t2.valor1Assoc = total;
                            t2.cnpj1Assoc = s.cnpj;
                            t2.filSind = QStringLiteral("1");
                        } else if (t2.valor2Assoc.isZero()) {
                            t2.valor2Assoc = total;
                            t2.cnpj2Assoc = s.cnpj;
                            t2.filSind = QStringLiteral("1");
                        } else {
                            erros.erro(kMargemErro + QStringLiteral("Contribuição associativa não declarada (só cabem "
                                                                    "duas): evento %1, CNPJ %2, valor %3")
                                                         .arg(evento)
                                                         .arg(s.cnpj, report::formatNumber(total,
                                                                                           QStringLiteral("###,###,##0.00"))));
                        }
                    } else if (s.tipo == QLatin1String("3")) {
                        t2.valorAssis = total;
                        t2.cnpjAssis = s.cnpj;
                        t2.filSind = QStringLiteral("1");
                    } else if (s.tipo == QLatin1String("4")) {
                        t2.valorConf = total;
                        t2.cnpjConf = s.cnpj;
                        t2.filSind = QStringLiteral("1");
                    }
                }

                // A rescission's items (13th kind 'R') are the month's payroll's: the thirteenth it pays
                // is the final instalment's, of the dismissal's month, never the month's remuneration.
                sys::Currency decimoNoMes;
                QString mesDecimoNoMes;
                for (const LinhaFolha& l : linhas) {
                    // Only net credits go on, so deductions and rows that cancel out add nothing
                    // to the pay, the thirteenth or the overtime hours.
                    if (l.liquido <= sys::Currency())
                        continue;
                    // Text that is no number becomes 0 and is dropped with the other months
                    // outside 1 to 12. This is what keeps the index m - 1 inside the twelve places
                    // of the arrays below.
                    const int m = l.mes.toInt();
                    if (m < 1 || m > 12)
                        continue;
                    const bool doMes = l.tipoDecimo == QLatin1String("N") || l.tipoDecimo == QLatin1String("R");
                    // Tested before the ordinary pay, so that a thirteenth inside the month's
                    // payroll is set aside instead of being added to the month. One without
                    // incidence is left out of both.
                    if (doMes && data::creditoDecimoTerceiro(l.cprov)) {
                        if (l.inss) {
                            decimoNoMes += l.liquido;
                            mesDecimoNoMes = std::max(mesDecimoNoMes, l.mes);
                        }
                    } else if (doMes && l.inss) {
                        // Several rows of a month add up, and month 1 goes to place 0. Credits
                        // without incidence are not remuneration for the declaration and are
                        // ignored.
                        t2.meses[std::size_t(m - 1)] += l.liquido;
                    } else if (l.tipoDecimo == QLatin1String("A") && m < 12) {
                        // Several advance rows add up; the month is the last one's.
                        t2.pp13Salario += l.liquido;
                        t2.mesPp13Salario = l.mes;
                    } else if (l.tipoDecimo == QLatin1String("F") && l.inss) {
                        // The deduction is the one of the same month, and the result never goes
                        // below zero: 3.000,00 less 500,00 gives 2.500,00, while a deduction of
                        // 3.200,00 gives zero.
                        const sys::Currency final = l.liquido - v.descontoDT.value(l.mes);
                        t2.pf13Salario = final < sys::Currency() ? sys::Currency() : final;
                        t2.mesPf13Salario = l.mes;
                    }
                    // Stands outside the chain above, so overtime hours count whatever the row's
                    // thirteenth kind or incidence. Each row is cut to whole hours before it is
                    // added: 10,75 counts as 10.
                    if (l.cprov == QLatin1String("HE"))
                        t2.horasExtras[std::size_t(m - 1)] += int(l.quantidade.raw() / sys::Currency::Scale);
                }
                // Added after the loop because a final instalment row sets pf13Salario instead of
                // adding to it. The later month is kept: 2.500,00 in month 12 plus 300,00 set
                // aside in month 06 gives 2.800,00 in month 12.
                if (decimoNoMes > sys::Currency()) {
                    if (t2.mesPf13Salario.isEmpty() || mesDecimoNoMes > t2.mesPf13Salario)
                        t2.mesPf13Salario = mesDecimoNoMes;
                    t2.pf13Salario += decimoNoMes;
                }

                // A missing admission date is taken as December 1899, which is before any month of
                // a current base year, so no pay is reported as earlier than an admission nobody
                // registered.
                const QString anoAdm = QString::number(v.admissao.isValid() ? v.admissao.year() : 1899);
                const QString mesAdm = QString::number(v.admissao.isValid() ? v.admissao.month() : 12)
                                           .rightJustified(2, u'0');
                bool cabecalhoAdmissao = false;
                for (int m = 1; m <= 12; ++m) {
                    const sys::Currency valor = t2.meses[std::size_t(m - 1)];
                    if (valor <= sys::Currency())
                        continue;
                    const QString mm = QString::number(m).rightJustified(2, u'0');
                    // The check only reports: pay before the admission stays in the record with
                    // its amount. The heading goes out once per bond, followed by one line for
                    // each such month.
                    if (Remunacao_posterior_admissao(mesAdm, mm, anoAdm, ano))
                        continue;
                    if (!cabecalhoAdmissao)
                        erros.erro(kMargemErro + QStringLiteral("Remuneração anterior a data de admissão "));
                    cabecalhoAdmissao = true;
                    erros.erro(QStringLiteral("                Mês: ") + FuncaoGeral::mes_extenso(mm).leftJustified(9)
                               + QStringLiteral(" Admissão: ") + v.admissao.toString(QStringLiteral("dd/MM/yyyy"))
                               + QStringLiteral(" Valor: ")
                               + report::formatNumber(valor, QStringLiteral("###,###,##0.00")).rightJustified(14));
                }

                // The first bond gets 3, after the two records of the entity, and the count grows
                // only after the record is written, so the sequence has no gaps when candidates
                // are skipped.
                t2.seqArq = QString::number(r.declarados + 3);
                rais::Cortes cortes;
                w.write(rais::tipo2(t2, &cortes));
                listarCortes(erros, cortes);
                ++r.declarados;
            }
            if (p.progresso)
                p.progresso(posicao, r.candidatos);
        };

        QString atual;
        bool candidato = false;
        std::vector<LinhaFolha> linhas;
        // The rows come grouped by registration, so a change of registration means that the
        // previous bond is complete and can be declared. At the first row there is no previous
        // bond, and candidato is still false.
        while (folha.next()) {
            const QString m = texto(folha, 0);
            if (m != atual) {
                if (candidato)
                    declarar(atual, linhas);
                atual = m;
                linhas.clear();
                // Asked once per bond, in the order of the rows, as the candidates' tape requires.
                // Rows of bonds that are not candidates are then passed over without being stored.
                candidato = candidatos.em(m);
            }
            if (!candidato)
                continue;
            LinhaFolha l;
            l.liquido = folha.value(1).toCurrency();
            l.mes = texto(folha, 2);
            l.cprov = texto(folha, 3);
            l.quantidade = folha.value(4).toCurrency();
            l.inss = texto(folha, 5) == QLatin1String("S");
            l.tipoDecimo = texto(folha, 6);
            linhas.push_back(std::move(l));
        }
        // The last bond has no following row to trigger its declaration, so it is declared here;
        // without this it would be missing from the file.
        if (candidato)
            declarar(atual, linhas);
        folha.close();
        // From here on a failure, in the trailer or in the commit, belongs to no bond and must not
        // be reported under the last one.
        matriculaAtual.clear();

        rais::Tipo9 t9;
        // With 10 bonds declared they hold numbers 3 to 12 and the trailer 13. With none, the
        // trailer is 3 and the file has only the types 0, 1 and 9.
        t9.seqArq = r.declarados + 3;
        t9.qtdeT1 = 1;
        t9.qtdeT2 = r.declarados;
        t9.cnpj = cnpj;
        t9.indSubArq = QStringLiteral("00");
        w.write(rais::tipo9(t9));

        r.arquivo = saida.commit().value(0);
    } catch (const ErroRais&) {
        // These messages are already written for the clerk, so they pass unchanged and without the
        // prefix given below.
        throw;
    } catch (...) {
        // The bond at hand is named only while one is.
        data::relancarComPrefixo(QStringLiteral("Erro ao gerar o arquivo! ")
                                     + (matriculaAtual.isEmpty() ? QString()
                                                                 : QStringLiteral("Matrícula: ") + matriculaAtual + u' '),
                                 tx);
    }
    return r;
}

} // namespace federal
