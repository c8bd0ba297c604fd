/*
 * Writes payslips as text files of positional records, each told by its first character: L and M
 * messages, 0 header, 1 bond, 2 event, 3 totals. The registro functions only format; the run reads
 * the pay rows in order and compares each with the previous one to see where a bond or a group
 * ends. Totals gather over a bond's events and are written when the next bond, or the end, is
 * reached. Files stay under temporary names until the whole run has succeeded, so a stopped or
 * failed run leaves its temporaries to be removed.
 */
#include "payslips/ExportaContraCheque.h"

#include "data/CollateBr.h"
#include "data/FeriasVencidasSql.h"
#include "payslips/FigurasContraCheque.h"
#include "payslips/ReferenciaContraCheque.h"
#include "platform/system/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace payslips {

// The text is kept as UTF-8, so whoever shows what() has to read it as such.
ErroExportacao::ErroExportacao(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

namespace exportacao_detail {

// Cut to `n` and filled on the right with blanks.
QString texto(const QString& s, int n) { return s.left(n).leftJustified(n, u' '); }
// Cut to `n` and filled on the left with `fill`.
QString aEsquerda(const QString& s, int n, QChar fill = u'0') { return s.left(n).rightJustified(n, fill); }
// Folds before measuring, so the width holds for the text as it is written.
QString dobrado(const QString& s, int n) { return texto(maiusculasSemAcento(s), n); }
// An invalid date becomes as many blanks as the format has letters, eight for "dd/MM/yy", so the
// fields after it stay in place. That works for formats whose result is as long as the format
// itself.
QString data(const QDate& d, const char* formato)
{
    return d.isValid() ? d.toString(QString::fromLatin1(formato)) : QString(int(qstrlen(formato)), u' ');
}
// Clamped first, because aEsquerda keeps the leading digits of a number that is too long: 120
// gives "99" instead of "12", and 7 gives "07".
QString dois(int n) { return aEsquerda(QString::number(std::clamp(n, 0, 99)), 2); }

} // namespace exportacao_detail
using namespace exportacao_detail;

// An amount in cents with no decimal mark, filled with zeros to eleven digits: 1234.56 gives
// "00000123456".
QString campoValor(sys::Currency valor)
{
    // Cents truncated toward zero: the integer division of the scaled value does that.
    const std::int64_t centavos = valor.raw() / (sys::Currency::Scale / 100);
    return QString::number(centavos).rightJustified(11, u'0');
}

// The message ends at the right edge and the free space before it is filled with the record's own
// letter. "ABC" under L gives 78 times L and then "ABC", 81 characters in all; an empty message
// gives 81 times L.
QString registroMensagem(QChar letra, const QString& mensagem)
{
    QString m = mensagem;
    // The pair goes first, so that a Windows line break becomes one blank and not two.
    m.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    m.replace(u'\r', u' ');
    m.replace(u'\n', u' ');
    return QString(letra) + m.left(80).rightJustified(80, letra);
}

QString registroCabecalho(const CabecalhoExportacao& c)
{
    // `mes` can be "13", which prints as "13/2026"; the caller decides that before the first file
    // is opened.
    return QStringLiteral("0") + c.inscricao + texto(c.razaoSocial, 30) + c.mes + u'/' + c.ano + c.tipoFolha.left(1);
}

QString registroFuncionario(const FuncionarioExportacao& f)
{
    QString r;
    // The widths below add up to 281. Readers find a field by its position, so a width changed
    // here moves every field behind it.
    r.reserve(281);
    r += u'1';
    r += data(f.admissao, "dd/MM/yy");
    r += dobrado(f.nome, 35);
    r += aEsquerda(f.matricula.trimmed(), 7);
    r += dobrado(f.cargo, 25);
    r += texto(f.cpf, 11);
    // Six digits, a dash and what is left of the 34 for the name, 27 characters: organ 12 named
    // SAUDE gives "000012-SAUDE" and blanks.
    r += dobrado(aEsquerda(f.orgao.trimmed(), 6) + u'-' + f.nomeOrgao, 34);
    r += texto(f.pisPasep, 11);
    r += f.banco.trimmed().left(3).rightJustified(3, u'0');
    r += aEsquerda(f.agencia, 6);
    r += aEsquerda(f.conta, 12);
    r += dois(f.dependentesSf);
    r += dois(f.dependentesIr);
    // Blanks that hold a place in the record, as do the six further down.
    r += QString(25, u' ');
    r += texto(f.rg, 20);
    r += dobrado(f.setor, 35);
    r += QString(6, u' ');
    r += data(f.nascimento, "yyyyMMdd");
    r += texto(f.tipoVinculo, 30);
    return r;
}

// The amount stands in the first column for type P and in the second for type D, with zeros in the
// other; any other type leaves both at zero. Event 12 of type P paying 150.00 starts with "20012"
// and ends with "00000015000" and eleven zeros.
QString registroEvento(const EventoExportacao& e)
{
    const QString zeros(11, u'0');
    return QStringLiteral("2") + aEsquerda(QString::number(e.codigo), 4) + dobrado(e.nome, 15) + texto(e.referencia, 8)
        + (e.tipoProv == u"P" ? campoValor(e.totalPro) : zeros) + (e.tipoProv == u"D" ? campoValor(e.totalDsp) : zeros);
}

QString registroTotais(const TotaisExportacao& t)
{
    QString r = QStringLiteral("3");
    // Nine amounts of eleven digits after the "3" make 100 characters. The order of this list is
    // the order of the columns.
    for (const sys::Currency v : {t.creditos, t.debitos, t.liquido(), t.margem, t.inss, t.pm, t.fgts, t.salario, t.irrf})
        r += campoValor(v);
    return r;
}

QString registroZero() { return QStringLiteral("3") + QString(44, u'0'); }

// One byte per character, with the codes of Latin-1, so widths counted in characters are also
// widths in bytes. A character beyond that range becomes a single '?', which keeps the columns
// aligned.
QByteArray linhaArquivo(const QString& registro)
{
    QByteArray b;
    b.reserve(registro.size() + 2);
    for (const QChar c : registro)
        b += c.unicode() <= 0xFF ? char(c.unicode()) : '?';
    b += "\r\n";
    return b;
}

// For 2026, month 03 and group 15 the name is "DPN2603000015.rem". The month is that of the
// competence, also where the header prints 13.
QString nomeArquivoGrupo(const QString& ano, const QString& mes, const QString& valorGrupo)
{
    return QStringLiteral("DPN") + ano.right(2) + mes + valorGrupo.trimmed().rightJustified(6, u'0')
        + QStringLiteral(".rem");
}

// ------------------------------------------------------------- the run

namespace exportacao_detail {

// Columns of the selection, by position.
enum Col {
    // This order must follow kColunasExportacao one for one. cGrupo comes last because its column
    // is appended to the selection only when the run is grouped.
    cAno, cMes, cTipoFolha, cTipoDecimo, cMatricula, cPessoa, cCodProv, cQuantidade, cTipoFalta, cBase, cPro, cDsp,
    cTipoProv, cCprov, cRef, cNumOrgao, cOrgao, cOnome, cNsetor, cCnome, cNprov, cVnome, cNfunc, cOperacao, cCpf, cPis,
    cRg, cNascimento, cAdmissao, cBanco, cAgencia, cConta, cVinculo, cGrupo
};

// Six of these columns are called NOME, which is why they are read by position and not by name.
const char* const kColunasExportacao = "F.ANO_REF, F.MES_REF, F.TIPOFOLHA, F.TIPODECIMO, F.MATRICULA, F.CD_FUNCIONA, "
                             "F.CD_PROVENTO, F.QUANTIDADE, F.TIPOFALTA, F.BASE_CALCULO, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, "
                             "F.TIPOPROV, F.CPROV, F.REF, O.NUM_ORGAO, F.CD_ORGAO, O.NOME, S.NOME, C.NOME, P.NOME, "
                             "V.NOME, FUNC.NOME, P.OPERACAO, FUNC.CPF, FUNC.PIS_PASEP, FUNC.RG, FUNC.DATANASC, "
                             "VF.DAT_ADMISS, VF.BANCO, VF.AGENCIA, VF.CONTA, F.VINCULO";

// The count and the selection share these joins, so the total shown by the progress covers the
// same rows the run will read.
const char* const kTabelasExportacao = " FROM FOLHA F JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA JOIN SETOR S ON S.CODIGO = F.CD_SETOR "
                             "JOIN DEPARTAMENTO D ON D.CODIGO = F.CD_DEPTO JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                             "JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA "
                             "JOIN CARGOS C ON C.CODIGO = F.CD_CARGO JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                             "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN VINCULOS V ON V.CODIGO = F.VINCULO ";

// The grouping column. Sectors and postings group by the bond's own (as the file
// names say), and the rows are ordered by that same column, so a group is never
// split over two runs of its file.
QString colunaGrupo(GrupoExportacao g)
{
    switch (g) {
    case GrupoExportacao::Orgao: return QStringLiteral("F.CD_ORGAO");
    case GrupoExportacao::Fonte: return QStringLiteral("F.CD_FONTE");
    case GrupoExportacao::Setor: return QStringLiteral("VF.SETOR");
    case GrupoExportacao::Lotacao: return QStringLiteral("VF.LOTACAO");
    case GrupoExportacao::Cargo: return QStringLiteral("F.CD_CARGO");
    case GrupoExportacao::Nenhum: break;
    }
    // An empty text stands for no grouping; the run tests for it to write one file only.
    return {};
}

struct Selecao
{
    QString onde;
    std::vector<std::pair<QString, db::Value>> params;
};

// Builds the WHERE used by both the count and the selection. `onde` names each parameter found in
// `params`, so the two must be extended together.
Selecao selecao(const EscolhasExportacao& e)
{
    // Besides telling the operator, this keeps an empty "IN ()" out of the statement.
    if (e.vinculos.isEmpty())
        throw ErroExportacao(QStringLiteral("Selecione pelo menos um tipo de vínculo."));
    Selecao s;
    s.onde = QStringLiteral("WHERE (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0) AND F.MES_REF = :MES AND "
                            "F.ANO_REF = :ANO AND F.TIPOFOLHA = :TIPO AND P.ACUM_LIQUIDO = 'S' AND F.VINCULO IN (");
    s.params = {{QStringLiteral("MES"), e.mes}, {QStringLiteral("ANO"), e.ano}, {QStringLiteral("TIPO"), e.tipoFolha}};
    // One parameter for each bond type: three of them give "IN (:V0, :V1, :V2)".
    for (int i = 0; i < e.vinculos.size(); ++i) {
        const QString nome = QStringLiteral("V%1").arg(i);
        s.onde += (i ? QStringLiteral(", :") : QStringLiteral(":")) + nome;
        s.params.emplace_back(nome, e.vinculos[i]);
    }
    s.onde += u')';
    if (!e.matricula.trimmed().isEmpty()) {
        s.onde += QStringLiteral(" AND F.MATRICULA = :MATRICULA");
        s.params.emplace_back(QStringLiteral("MATRICULA"), e.matricula.trimmed());
    }
    const std::pair<const QString*, const char*> codigos[] = {
        {&e.orgao, "F.CD_ORGAO"}, {&e.lotacao, "F.CD_LOTA"}, {&e.cargo, "F.CD_CARGO"},
        {&e.departamento, "F.CD_DEPTO"}, {&e.setor, "F.CD_SETOR"}, {&e.fonte, "F.CD_FONTE"}};
    int n = 0;
    for (const auto& [valor, coluna] : codigos) {
        if (valor->trimmed().isEmpty())
            continue;
        bool ok = false;
        const qlonglong codigo = valor->trimmed().toLongLong(&ok);
        if (!ok)
            throw ErroExportacao(QStringLiteral("Código inválido: %1").arg(valor->trimmed()));
        // `n` advances only for codes that were filled in, so organ and sector alone become :C0
        // and :C1.
        const QString nome = QStringLiteral("C%1").arg(n++);
        s.onde += QStringLiteral(" AND %1 = :%2").arg(QString::fromLatin1(coluna), nome);
        s.params.emplace_back(nome, codigo);
    }
    return s;
}

// The query comes back executed but before its first row, so the caller begins with next().
db::Query abrir(db::Transaction& tx, const QString& sql, const std::vector<std::pair<QString, db::Value>>& params)
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    return q;
}

QString txt(const db::Query& q, int c) { return q.value(c).toString(); }
// A null amount counts as zero, which suits the totals; where null has to stay apart from zero,
// `opcional` is used.
sys::Currency valor(const db::Query& q, int c)
{
    const db::Value v = q.value(c);
    return v.isNull() ? sys::Currency() : v.toCurrency();
}
std::optional<sys::Currency> opcional(const db::Query& q, int c)
{
    const db::Value v = q.value(c);
    return v.isNull() ? std::nullopt : std::optional<sys::Currency>(v.toCurrency());
}

// The files of a run, each under a temporary name in its folder until the run is done.
class ArquivosExportacao
{
public:
    ~ArquivosExportacao() = default; // unfinished temporaries go with their QTemporaryFile

    void abrir(const QString& destino)
    {
        // One file is written at a time, the last of the list. The one before is finished here,
        // ahead of the new entry that would hide it from fechar.
        fechar();
        // A killed earlier export's temporaries of this name go first.
        sys::removeLeftovers(destino);
        auto f = std::make_unique<QTemporaryFile>(sys::temporaryTemplate(destino));
        if (!f->open())
            throw ErroExportacao(kMsgErroExportacao);
        sys::WriteHold hold(f->handle());
        m_arquivos.push_back({destino, std::move(f), std::make_shared<sys::WriteHold>(std::move(hold))});
    }
    void escrever(const QString& registro)
    {
        const QByteArray linha = linhaArquivo(registro);
        // A short write, as on a full disk, fails the run like any other error, and so does
        // writing before a file was opened.
        if (m_arquivos.empty() || m_arquivos.back().temp->write(linha) != linha.size())
            throw ErroExportacao(kMsgErroExportacao);
    }
    void fechar()
    {
        // Having no file, or one already closed, is no error, so both abrir and concluir can call
        // this without checking.
        if (m_arquivos.empty() || !m_arquivos.back().temp->isOpen())
            return;
        QTemporaryFile& f = *m_arquivos.back().temp;
        // Payslips are persons' pay: the file stays its owner's alone (as its temporary is made),
        // and is on the disk before it takes its name.
        if (!sys::makePrivate(f) || !sys::syncToDisk(f))
            throw ErroExportacao(kMsgErroExportacao);
        f.close();
    }
    // Every file takes its own name (an earlier file of that name is replaced).
    QStringList concluir()
    {
        fechar();
        QStringList nomes;
        for (Arquivo& a : m_arquivos) {
            std::error_code erro;
            // The overload with an error code does not throw on a failed rename, which leaves room
            // to undo the earlier ones before raising the export's own error.
            std::filesystem::rename(a.temp->fileName().toStdString(), a.destino.toStdString(), erro);
            if (erro) {
                // A run is all its files or none: the ones already renamed go too.
                for (const QString& n : std::as_const(nomes))
                    QFile::remove(n);
                throw ErroExportacao(kMsgErroExportacao);
            }
            // Turned off only once the file has its final name. Files not yet renamed keep the
            // automatic removal, so a failure here cleans them up too.
            a.temp->setAutoRemove(false);
            nomes << a.destino;
        }
        return nomes;
    }

private:
    struct Arquivo
    {
        QString destino;
        std::unique_ptr<QTemporaryFile> temp;
        std::shared_ptr<sys::WriteHold> hold;   // this export's until it ends, also once closed
    };
    // In the order they were opened; back() is the one being written.
    std::vector<Arquivo> m_arquivos;
};

} // namespace exportacao_detail

// Runs the export in one pass over the sorted rows. A missing file name, no bond type, a bad code
// or a failed write raises ErroExportacao; a selection without rows or a stop asked by `progresso`
// returns a result without files.
ResultadoExportacao exportarContraCheques(db::Transaction& tx, const EscolhasExportacao& e,
                                          const std::function<bool(std::int64_t, std::int64_t)>& progresso)
{
    if (e.arquivo.trimmed().isEmpty())
        throw ErroExportacao(kMsgInformeArquivo);
    const Selecao s = selecao(e);
    ResultadoExportacao r;

    // Counted ahead to give the progress its total and to leave before any file is created when
    // nothing matches.
    std::int64_t total = 0;
    {
        db::Query q = abrir(tx, QStringLiteral("SELECT COUNT(*)") + QString::fromLatin1(kTabelasExportacao) + s.onde, s.params);
        if (q.next())
            total = q.value(0).toInt();
    }
    if (total == 0)
        return r;

    CabecalhoExportacao cab;
    sys::Currency fgtsEntidade;
    {
        // Without a default entity the header fields stay empty and the FGTS rate stays zero,
        // which makes the FGTS total of each bond zero as well.
        db::Query q = abrir(tx, QStringLiteral("SELECT FIRST 1 INSCRICAO, RAZAO_SOCIAL, FGTS FROM ENTIDADE "
                                               "WHERE ENT_PADRAO = 'S' ORDER BY CODIGO"), {});
        if (q.next()) {
            cab.inscricao = txt(q, 0);
            cab.razaoSocial = txt(q, 1);
            fgtsEntidade = valor(q, 2);
        }
    }
    bool numeroOrgao = false;
    {
        db::Query q = abrir(tx, QStringLiteral("SELECT FIRST 1 REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM ORDER BY CODIGO"), {});
        // A missing row or a null counts as no, and then the organ's code is printed instead of
        // its NUM_ORGAO.
        numeroOrgao = q.next() && !q.value(0).isNull() && q.value(0).toInt() == 1;
    }

    FigurasContraCheque figuras(tx);
    ContextoReferencia ctx;
    ctx.adicionalNoturno = figuras.adicionalNoturno();
    ctx.falta = figuras.falta();
    ctx.d13Salario = figuras.d13Salario();

    const QString grupo = colunaGrupo(e.grupo);
    QString sql = QStringLiteral("SELECT ") + QString::fromLatin1(kColunasExportacao) + (grupo.isEmpty() ? QString() : QStringLiteral(", ") + grupo)
        + QString::fromLatin1(kTabelasExportacao) + s.onde + QStringLiteral(" ORDER BY ");
    if (!grupo.isEmpty())
        sql += grupo + QStringLiteral(", ");
    // All rows of a bond must come together, since a new bond is recognised only by comparing with
    // the row before. The name alone would mix two bonds of namesakes, so the registration follows
    // it.
    sql += QStringLiteral("FUNC.NOME, F.MATRICULA || FUNC.NOME, P.TIPO, P.ORDEM, ") + data::ordemPeriodosVencidos();
    db::Query q = abrir(tx, sql, s.params);

    ArquivosExportacao arquivos;
    const QString pasta = QFileInfo(e.arquivo).absolutePath();
    // Begins a file with its two messages and the header. `cab` is captured by reference and
    // completed on the first row, so this must not run earlier.
    auto abrirArquivo = [&](const QString& valorGrupo) {
        // When grouped, only the folder of the chosen path is used, and each group's value gives
        // the file name.
        arquivos.abrir(grupo.isEmpty() ? e.arquivo
                                       : QDir(pasta).filePath(nomeArquivoGrupo(e.ano, e.mes, valorGrupo)));
        arquivos.escrever(registroMensagem(u'L', e.mensagem));
        arquivos.escrever(registroMensagem(u'M', e.mensagem));
        arquivos.escrever(registroCabecalho(cab));
    };

    const sys::Rate margem = sys::Rate::percent(e.margem);
    QString matriculaAnterior, grupoAnterior, regPrev;
    TotaisExportacao tot;
    std::int64_t pessoa = 0;
    bool parar = false; // asked by the progress: the run stops at the next bond
    // Closes the bond just read. It relies on matriculaAnterior and regPrev still describing that
    // bond, so it has to run before they take the new row's values.
    auto totais = [&] {
        BasesContraCheque b = figuras.bases(e.ano, e.mes, e.tipoFolha, matriculaAnterior, 0, QStringLiteral("N"), {});
        // The margin is a share of the net pay: at 30 percent, credits of 2500.00 and debits of
        // 500.00 give 600.00.
        tot.margem = tot.liquido() * margem;
        // The pension regime decides which base is filled: "1" fills INSS, "2" and "3" fill pm,
        // and any other value leaves both at zero.
        tot.inss = regPrev == u"1" ? b.inss : sys::Currency();
        tot.pm = regPrev == u"2" || regPrev == u"3" ? b.pm : sys::Currency();
        // FGTS is due on a rescission's thirteenth too, which the month's INSS base leaves out.
        tot.fgts = fgtsEntidade > sys::Currency() && regPrev == u"1" ? b.inss + b.inssDecimo : sys::Currency();
        tot.salario = b.salario;
        tot.irrf = b.irrf;
        arquivos.escrever(registroTotais(tot));
        // Cleared for the next bond; otherwise its credits and debits would add to these.
        tot = {};
    };

    while (q.next()) {
        // The first row settles the header for every file of the run. Payroll type D with
        // TIPODECIMO F prints month 13, and anything else the month asked for.
        if (r.linhas == 0) {
            cab.mes = txt(q, cTipoFolha).trimmed() == u"D" && txt(q, cTipoDecimo).trimmed() == u"F" ? QStringLiteral("13")
                                                                                                      : e.mes;
            cab.ano = e.ano;
            cab.tipoFolha = txt(q, cTipoFolha).trimmed();
        }
        const QString matricula = txt(q, cMatricula).trimmed();
        // A stop waits for the next bond, so the remaining events of the current one are still
        // read and written.
        if (parar && matricula != matriculaAnterior)
            break;
        if (r.linhas == 0 || matricula != matriculaAnterior) {
            const QString valorGrupo = grupo.isEmpty() ? QString() : txt(q, cGrupo).trimmed();
            if (r.linhas == 0) {
                abrirArquivo(valorGrupo);
            } else {
                // Written before the group is compared, so the totals land in the file that holds
                // the bond's events.
                totais();
                if (!grupo.isEmpty() && valorGrupo != grupoAnterior) {
                    // This goes to the file being left, so it must precede abrirArquivo, which
                    // puts the new file in its place.
                    arquivos.escrever(registroZero());
                    abrirArquivo(valorGrupo);
                }
            }
            grupoAnterior = valorGrupo;
            matriculaAnterior = matricula;
            regPrev = figuras.regimePrevidencia(q.value(cVinculo).toInt()).trimmed();
            // Dependents are looked up by person and not by bond, so two bonds of one person ask
            // with the same code.
            pessoa = q.value(cPessoa).toInt();
            ++r.vinculos;

            FuncionarioExportacao f;
            f.admissao = q.value(cAdmissao).toDate();
            f.nome = txt(q, cNfunc);
            f.matricula = matricula;
            f.cargo = txt(q, cCnome);
            f.cpf = txt(q, cCpf).trimmed();
            f.orgao = numeroOrgao ? txt(q, cNumOrgao) : txt(q, cOrgao);
            f.nomeOrgao = txt(q, cOnome);
            f.pisPasep = txt(q, cPis).trimmed();
            f.banco = txt(q, cBanco).trimmed();
            f.agencia = txt(q, cAgencia).trimmed();
            f.conta = txt(q, cConta).trimmed();
            f.dependentesSf = figuras.dependentes(pessoa, e.ano, e.mes, false);
            f.dependentesIr = figuras.dependentes(pessoa, e.ano, e.mes, true);
            f.rg = txt(q, cRg).trimmed();
            f.setor = txt(q, cNsetor);
            f.nascimento = q.value(cNascimento).toDate();
            f.tipoVinculo = txt(q, cVnome);
            arquivos.escrever(registroFuncionario(f));
        }

        LinhaReferencia l;
        l.cprov = txt(q, cCprov).trimmed();
        // Left unset on null, so that the reference text can tell a missing REF from an empty one.
        if (!q.value(cRef).isNull())
            l.ref = txt(q, cRef);
        l.quantidade = opcional(q, cQuantidade);
        l.base = opcional(q, cBase);
        l.tipoFalta = txt(q, cTipoFalta);
        l.operacao = txt(q, cOperacao).trimmed();
        l.tipoDecimo = txt(q, cTipoDecimo).trimmed();
        // Looked up for UT events only and cleared for the rest; `ctx` lives through the whole
        // run, and a value left in it would reach the next row.
        ctx.ferias = l.cprov == u"UT" ? figuras.ferias(e.ano, e.mes, matricula) : std::nullopt;

        EventoExportacao ev;
        ev.codigo = q.value(cCodProv).toInt();
        ev.nome = txt(q, cNprov);
        ev.referencia = textoReferencia(l, ctx, VarianteReferencia::Arquivo);
        ev.tipoProv = txt(q, cTipoProv).trimmed();
        ev.totalPro = valor(q, cPro);
        ev.totalDsp = valor(q, cDsp);
        arquivos.escrever(registroEvento(ev));
        // The same test on the type as in registroEvento, so an amount enters the totals only if
        // its event record shows it.
        if (ev.tipoProv == u"P")
            tot.creditos += ev.totalPro;
        else if (ev.tipoProv == u"D")
            tot.debitos += ev.totalDsp;

        ++r.linhas;
        // No break here: the flag lets the loop finish the bond first.
        if (progresso && !progresso(r.linhas, total))
            parar = true;
    }
    // Tested before anything is renamed. A stop asked on the very last row also ends here, as
    // interrupted.
    if (parar) {
        r.situacao = ResultadoExportacao::Situacao::Interrompido;
        return r; // the temporaries go with `arquivos`
    }
    if (r.linhas == 0)
        return r;
    // The last bond has no following row to trigger its totals, so they are written here, before
    // the files take their names.
    totais();
    r.arquivos = arquivos.concluir();
    r.situacao = ResultadoExportacao::Situacao::Gerado;
    return r;
}

} // namespace payslips
