/*
 * Runs one bank return file from the path check to the listing handed back for printing.
 * executarRetorno wraps the run against lack of memory; executarRetornoDoArquivo checks the path,
 * takes the latest competence from FOLHA, fills an Execucao and goes to the branch of the mode.
 * The branches written here share lerArquivo, which reads the whole file and stops the run if a
 * line is bad, so database writes start only after a complete, valid read. PASEP FOPAG and account
 * opening commit once at the end, while the PASEP registrations commit person by person. An empty
 * result means that the run stopped.
 */
#include "bank/RetornoBanco.h"
#include "platform/system/InputFile.h"

#include "bank/RetornoDescontos.h"
#include "data/PayRowStore.h"
#include "platform/textfile/Record.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QHash>
#include <QSet>
#include "platform/system/PrivateFile.h"

#include <vector>

namespace bank {

using returns::ModoRetorno;

namespace {
namespace retorno_banco_impl {

const QString kTituloSistema = QStringLiteral("Zevor Ozoze");
// The right that pasep and abertura ask for, each with its own permission code, before their first
// UPDATE.
const QString kDireitoEditar = QStringLiteral("EDITAR");

// What a branch needs during one run. It holds references, not copies, so the environment, the
// request and the transaction must outlive it; it is built on the stack of
// executarRetornoDoArquivo and passed down as const.
struct Execucao
{
    const AmbienteRetorno& amb;
    const PedidoRetorno& pedido;
    db::Transaction& tx;
    // Year and month of the latest pay rows, as text. Both stay empty when FOLHA has no rows, and
    // a branch that writes pay rows must test for that first.
    QString ano;
    QString mes;

    void mostrar(const QString& titulo, const QString& texto, data::MessageSink::Icon icone) const
    {
        amb.mensagens->show(titulo, texto, icone);
    }
    // The progress callback is optional, unlike the message sink, which mostrar uses without a
    // test.
    void progresso(qint64 atual, qint64 maximo) const
    {
        if (amb.progresso)
            amb.progresso(atual, maximo);
    }
    // An injected date wins over the system clock, so the pay rows and the log name follow the
    // caller's day when one is given.
    QDate hoje() const { return amb.hoje ? amb.hoje() : QDate::currentDate(); }
};

// Every line of the file (a Line, or its LineBytes) through `ler`; the problems found shown
// together, and false. With the bytes of a record's line, room for as many records as the file
// can hold is made at once.
template <typename Linha = textfile::Line, typename Registro, typename Ler>
bool lerArquivo(const Execucao& e, std::vector<Registro>& registros, qint64& linhas, Ler ler,
                qint64 bytesPorRegistro = 0)
{
    // A file that cannot be opened or is over the limit leaves here as textfile::Error, which
    // executarRetornoDoArquivo turns into a message.
    textfile::Reader r(e.pedido.arquivo, kMaxBytesRetornoBanco);
    // Integer division gives the upper estimate: a file of 24.200 bytes at 242 bytes a record
    // reserves 100 places. With the default of 0 nothing is reserved and the vector grows as
    // usual.
    if (bytesPorRegistro > 0)
        registros.reserve(registros.size() + size_t(r.size() / bytesPorRegistro));
    textfile::LineErrors erros;
    textfile::AmountTotal total;
    linhas = 0;
    // Reading goes on after a bad line, so that one message can show the problems of the whole
    // file. The count includes lines for which `ler` gives no record, such as headers, so it can
    // be larger than the number of records.
    for (Linha l; r.next(l);) {
        ++linhas;
        if (std::optional<Registro> reg = ler(l, erros)) {
            // The listing sums the amounts: one that would take the sum out of range is its line's error.
            if constexpr (requires { reg->valor; }) {
                // Compiled only for record types with a `valor` member; others, such as the int of
                // the analysis mode, skip the sum. A refused amount drops the record, and the
                // error left in `erros` makes the whole read fail below.
                if (!total.add(l.number, reg->valor, erros))
                    continue;
            }
            registros.push_back(std::move(*reg));
        }
    }
    // On failure `registros` may already hold the good lines. Callers must return at once and not
    // use them.
    if (!erros.isEmpty()) {
        e.mostrar(QStringLiteral("Erro"),
                  QStringLiteral("O arquivo tem linhas inválidas; nada foi gravado.\r") + erros.text(),
                  data::MessageSink::Icon::Error);
        return false;
    }
    return true;
}

// Removes only the spaces at the end; leading ones stay. Fixed-width fields of the file and padded
// database columns then give the same key: "123  " and "123" both become "123".
QString semBrancosFinais(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

// ------------------------------------------------------------------ payment returns

std::optional<ListagemRetorno> pagamento(const Execucao& e, returns::BancoPagamento banco)
{
    // This branch only lists: it makes no database access and needs no permission, so the
    // competence found earlier plays no part in it.
    std::vector<returns::SegmentoA> registros;
    qint64 linhas = 0;
    // Lines of 240 characters and CR LF, read as their bytes: only the fields kept are decoded.
    if (!lerArquivo<textfile::LineBytes>(e, registros, linhas, returns::lerSegmentoA, 242))
        return std::nullopt;
    e.progresso(linhas, linhas);
    return listagemPagamento(banco, registros);
}

// ------------------------------------------------------------------ PASEP FOPAG

struct Vinculo
{
    QString matricula;
    QString nome;
    // Kept as the database gives it because the listing prints it. The lookup tables use a copy
    // without final blanks, while `cpf` is already stored trimmed.
    QString pis;
    QString cpf;
    calculation::BondOfRow bond;
    bool naFolha = true; // has normal pay rows of the competence (or every bond, without the filter)
};

// Pads to a minimum width and never cuts. A longer text pushes the following columns to the right,
// which is why names are shortened with left(30) before they are padded to 31.
QString padR(const QString& s, int n) { return s.leftJustified(n, u' ', false); }
QString padL(const QString& s, int n) { return s.rightJustified(n, u' ', false); }

// Adds a PASEP pay row for each accepted line whose person is found, and lists every record. The
// order matters: event, file, competence and closed payroll are checked first, then the user is
// asked about old rows, and only then does the part that writes begin, under one commit.
std::optional<ListagemRetorno> pasepFopag(const Execucao& e)
{
    const QString codigo = e.pedido.evento.trimmed();
    if (codigo.isEmpty()) {
        e.mostrar(kTituloSistema, QStringLiteral("Selecione um evento"), data::MessageSink::Icon::Error);
        return std::nullopt;
    }
    // A code that is not a whole number gives no value, so the query is skipped and the user gets
    // the same "not found" message as for an unknown code.
    const std::optional<qint64> evento = textfile::wholeNumber(codigo);
    QString tipo, operacao, fixo, cprov;
    bool achou = false;
    if (evento) {
        db::Query q(e.tx, QStringLiteral("SELECT TIPO, OPERACAO, FIXO, CPROV FROM PROVENTOS WHERE CODIGO = :C"));
        q.bind(QStringLiteral("C"), *evento);
        q.execute();
        if (q.next()) {
            achou = true;
            tipo = q.value(0).toString().trimmed();
            operacao = q.value(1).toString();
            fixo = q.value(2).toString();
            cprov = q.value(3).toString();
        }
    }
    if (!achou) {
        e.mostrar(kTituloSistema, QStringLiteral("Nenhum evento encontrado com esse código"),
                  data::MessageSink::Icon::Error);
        return std::nullopt;
    }
    // The rows below are stored as earnings (kProvento), so an event of another type is refused
    // before the file is even opened.
    if (tipo != QLatin1String("+")) {
        e.mostrar(kTituloSistema, QStringLiteral("O evento selecionado deve ser um provento"),
                  data::MessageSink::Icon::Error);
        return std::nullopt;
    }

    std::vector<returns::LinhaFopag> registros;
    qint64 linhas = 0;
    // The older layout of the answer carries the CPF at positions 11-21.
    const bool antigo = e.pedido.fopagAntigo;
    // lerLinhaFopag gives the identification of the current layout; for the older one only that
    // field is replaced, and the other fields stay as read. The test of `r` is needed because a
    // line may give no record.
    if (!lerArquivo(e, registros, linhas, [antigo](const textfile::Line& l, textfile::LineErrors& erros) {
            std::optional<returns::LinhaFopag> r = returns::lerLinhaFopag(l, erros);
            if (r && antigo)
                r->identificacao = l.field(11, 11);
            return r;
        }))
        return std::nullopt;
    // Without any pay row there is no competence to add the PASEP rows to.
    if (e.ano.isEmpty()) {
        e.mostrar(kTituloSistema, QStringLiteral("Nenhuma competência encontrada na folha de pagamento."),
                  data::MessageSink::Icon::Error);
        return std::nullopt;
    }

    // Pay rows are added to the PASEP payroll of the competence: never to one already closed.
    {
        db::Query q(e.tx, QStringLiteral("SELECT FIRST 1 1 FROM FP_GERADA WHERE ANO = :A AND MES = :M AND TIPOFOLHA = 'P'"));
        q.bind(QStringLiteral("A"), e.ano).bind(QStringLiteral("M"), e.mes);
        q.execute();
        if (q.next()) {
            e.mostrar(kTituloSistema, QStringLiteral("Esta folha já está fechada."), data::MessageSink::Icon::Error);
            return std::nullopt;
        }
    }

    bool excluir = false;
    {
        // The question is asked only when the competence already has rows of the event. Without a
        // callback, or with the answer No, nothing is deleted and the new rows are added beside
        // the old ones.
        db::Query q(e.tx, QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE CD_PROVENTO = :C AND ANO_REF = :A AND MES_REF = :M"));
        q.bind(QStringLiteral("C"), *evento).bind(QStringLiteral("A"), e.ano).bind(QStringLiteral("M"), e.mes);
        q.execute();
        if (q.next())
            excluir = e.amb.perguntar
                      && e.amb.perguntar(QStringLiteral("Já existe(m) registro(s) do evento ") + e.pedido.nomeEvento
                                         + QStringLiteral("\r                    cadastrado(s) para essa competência"
                                                          "\r                                      Deseja Excluí-los ?"));
    }

    ListagemRetorno l = listagemVazia(ModoRetorno::PasepFopag);
    try {
        // The DELETE and the inserts share one transaction, so a failure halfway also brings back
        // the rows deleted here. The condition on TIPOFOLHA leaves the event's rows of other
        // payroll types in place.
        if (excluir) {
            db::Query d(e.tx, QStringLiteral("DELETE FROM FOLHA WHERE CD_PROVENTO = :C AND TIPOFOLHA = 'P' AND "
                                             "ANO_REF || MES_REF = (SELECT MAX(ANO_REF || MES_REF) FROM FOLHA)"));
            d.bind(QStringLiteral("C"), *evento);
            d.executeUpdate();
        }

        // Every bond with its person, once; the lookups then run in memory. Ordered by
        // registration so that a CPF or PIS shared by several bonds always finds the lowest.
        std::vector<Vinculo> vinculos;
        {
            // The filter is a column of the result, not a WHERE condition. Bonds without normal
            // pay rows are still loaded, because the second lookup uses them to name people who
            // are off the payroll.
            const QString naFolha = e.pedido.somenteAtivos
                                        ? QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = "
                                                         "VF.MATRICULA AND F.ANO_REF = :A AND F.MES_REF = :M AND "
                                                         "F.TIPOFOLHA = 'N') THEN 1 ELSE 0 END")
                                        : QStringLiteral("1");
            // The values are read by position below: CPF is column 3, the bond's fields are 4 to
            // 12 and the payroll flag is 13. A column added in the middle shifts the ones after
            // it. :A and :M exist only in the filtered text, so they are bound only then.
            db::Query q(e.tx, QStringLiteral("SELECT VF.MATRICULA, FUNC.NOME, FUNC.PIS_PASEP, FUNC.CPF, VF.CD_FUNCIONA, "
                                             "VF.DEPARTAMENTO, VF.SETOR, VF.ORGAO, VF.LOTACAO, VF.FONTE, VF.CD_UNID_ORC, "
                                             "VF.CARGO, VF.VINCULO, ")
                                  + naFolha
                                  + QStringLiteral(" FROM FUNCIONARIO FUNC JOIN VINCULOS_FUNCIONARIO VF ON "
                                                   "FUNC.MATRICULA = VF.CD_FUNCIONA ORDER BY VF.MATRICULA"));
            if (e.pedido.somenteAtivos)
                q.bind(QStringLiteral("A"), e.ano).bind(QStringLiteral("M"), e.mes);
            q.execute();
            while (q.next()) {
                Vinculo v;
                v.matricula = q.value(0).toString();
                v.nome = q.value(1).toString();
                v.pis = q.value(2).toString();
                v.bond.cdFunciona = q.value(4).toInt();
                v.bond.departamento = q.value(5).toInt();
                v.bond.setor = q.value(6).toInt();
                v.bond.orgao = q.value(7).toInt();
                v.bond.lotacao = q.value(8).toInt();
                v.bond.fonte = q.value(9).toInt();
                v.bond.unidOrc = q.value(10).toInt();
                v.bond.cargo = q.value(11).toInt();
                v.bond.vinculo = q.value(12).toInt();
                v.naFolha = q.value(13).toInt() == 1;
                v.cpf = q.value(3).isNull() ? QString() : semBrancosFinais(q.value(3).toString());
                vinculos.push_back(std::move(v));
            }
        }
        // The first (lowest registration) bond of each CPF and PIS among the bonds the first
        // lookup may find, and of each PIS among all bonds for the second.
        QHash<QString, int> porCpf, porPis, porPisTodos;
        // Inserting the value already present, or `i` when there is none, keeps the first index.
        // If bonds 3 and 7 share a CPF, the pass for 7 finds 3 and stores 3 again. Empty keys are
        // left out, so a blank field in the file cannot match a person without a CPF or PIS.
        for (int i = 0; i < int(vinculos.size()); ++i) {
            const Vinculo& v = vinculos[size_t(i)];
            const QString pis = semBrancosFinais(v.pis);
            if (!pis.isEmpty())
                porPisTodos.insert(pis, porPisTodos.value(pis, i));
            if (!v.naFolha)
                continue;
            if (!v.cpf.isEmpty())
                porCpf.insert(v.cpf, porCpf.value(v.cpf, i));
            if (!pis.isEmpty())
                porPis.insert(pis, porPis.value(pis, i));
        }

        calculation::PayRowStore store(e.tx);
        const QDate hoje = e.hoje();
        sys::Currency valorArquivo, valorImportado;
        qint64 contador = 0;
        for (const returns::LinhaFopag& f : registros) {
            const QString id = semBrancosFinais(f.identificacao);
            // The identification is tried as a CPF and the PIS as a second key; -1 means not
            // found. When both match different bonds the smaller index wins, which is the lower
            // registration: CPF at 12 and PIS at 5 give 5.
            int achado = porCpf.value(id, -1);
            if (f.temPis()) {
                const int p = porPis.value(semBrancosFinais(f.pis), -1);
                if (p >= 0 && (achado < 0 || p < achado))
                    achado = p;
            }
            // A rejected line does not show the amount from the file: it is listed with a default
            // Currency and adds nothing to either total.
            const sys::Currency valor = f.aceito ? f.valor : sys::Currency();
            const QString valorTexto = padR(valorListagem(valor), 11);
            if (achado >= 0) {
                const Vinculo& v = vinculos[size_t(achado)];
                if (f.aceito) {
                    // Only an accepted line of a bond found here becomes a pay row, always in the
                    // PASEP payroll of the latest competence. The amount goes to both the base and
                    // the total, and an event with empty OPERACAO or FIXO gets the default
                    // constants, since at(0) needs at least one character.
                    calculation::PayrollKey chave{v.matricula, e.ano, e.mes, QChar(calculation::kFolhaPasep)};
                    calculation::PayRow row = calculation::newPayRow(chave, QChar(calculation::kDecimoNenhum), v.bond,
                                                                     *evento, cprov, e.amb.usuario, hoje);
                    row.tipoProv = QChar(calculation::kProvento);
                    row.operacao = operacao.isEmpty() ? QChar(calculation::kOperacaoValor) : operacao.at(0);
                    row.fixo = fixo.isEmpty() ? QChar(calculation::kNaoFixo) : fixo.at(0);
                    row.baseCalculo = valor;
                    row.vlTotalPro = valor;
                    store.add(row);
                    valorArquivo += valor;
                    valorImportado += valor;
                }
                // Columns of 8, 31, 11, 11 and 11 characters with a blank on each side of the
                // amount, 74 in all. The two listing lines of the other branch keep the same
                // starts, so a change of width must be made in all three.
                l.linhas << padR(v.matricula, 8) + padR(v.nome.left(30), 31) + padL(v.pis, 11) + u' ' + valorTexto + u' '
                                + padR(f.aceito ? QStringLiteral("Acatado") : QStringLiteral("Rejeitado"), 11);
            } else {
                // The identification is now tried as a PIS among all bonds, including those off
                // the payroll. A match only supplies the registration and the name for the
                // listing; no pay row is added.
                const QString pisLinha = padL(f.identificacao, 11);
                const int s = porPisTodos.value(semBrancosFinais(pisLinha), -1);
                if (s >= 0) {
                    const Vinculo& v = vinculos[size_t(s)];
                    l.linhas << padR(v.matricula, 8) + padR(v.nome.left(30), 31) + pisLinha + u' ' + valorTexto + u' '
                                    + (f.aceito ? QStringLiteral("Acatado/Fora de folha")
                                                : QStringLiteral("Rejeitado/Fora de folha"));
                } else {
                    l.linhas << padR(QStringLiteral("-"), 8) + padR(QStringLiteral("Servidor não encontrado"), 31)
                                    + pisLinha + u' ' + valorTexto + u' '
                                    + (f.aceito ? QStringLiteral("Acatado") : QStringLiteral("Rejeitado"));
                }
                // The file total also counts accepted lines that were not imported. With 100,00
                // imported, 50,00 accepted but not found and 30,00 rejected, the totals are 150,00
                // for the file and 100,00 for the import.
                if (f.aceito)
                    valorArquivo += valor;
            }
            e.progresso(++contador, qint64(registros.size()));
        }
        l.linhas << QStringLiteral("Total do Arquivo   : ") + valorListagem(valorArquivo);
        l.linhas << QStringLiteral("Total do Importado : ") + valorListagem(valorImportado);
        // The only commit of this branch, after the last row. Retaining keeps the caller's
        // transaction usable afterwards.
        e.tx.commitRetaining();
    } catch (const std::exception&) {
        e.tx.rollbackRetaining();
        e.mostrar(kTituloSistema, QStringLiteral("Erro ao tenta Importar o arquivo contate o suporte."),
                  data::MessageSink::Icon::Error);
        return std::nullopt;
    }
    return l;
}

// ------------------------------------------------------------------ PASEP registrations

QString nomeLog(const QDate& dia)
{
    // Day and month only: 5 March gives "Log0503AA00.tbq", the same name in any year.
    return QStringLiteral("Log") + dia.toString(QStringLiteral("ddMM")) + QStringLiteral("AA00.tbq");
}

// What the failure log keeps: the statement, the columns it writes, the person's number and
// the server's message; never the person's data.
void gravarLogPasep(const Execucao& e, const QString& sql, qint64 pessoa, const QString& erro)
{
    // Taken once, so that the file name and the identification in the message cannot fall on
    // different days around midnight. The message is shown even when the file cannot be opened.
    const QDate dia = e.hoje();
    sys::PrivateSaveFile f(QDir(e.amb.raiz).filePath(nomeLog(dia)));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString texto = sql + QStringLiteral("\r\nCampos: PIS_PASEP - MATRICULA\r\nFuncionário: ")
                              + QString::number(pessoa) + QStringLiteral("\r\nErro: ") + erro + QStringLiteral("\r\n");
        f.write(texto.toUtf8());
        f.commit();
    }
    e.mostrar(kTituloSistema,
              QStringLiteral("Não foi possível salvar o registro.\rFavor entrar em contato com a Dodid!\r"
                             "Identificação:log")
                  + dia.toString(QStringLiteral("ddMM")) + QStringLiteral("AA00.tbq"),
              data::MessageSink::Icon::Error);
}

// Writes the PIS of each answered record to the people with its CPF and lists every record,
// whether or not anyone was found or updated. One person's failure is logged and the loop
// continues.
std::optional<ListagemRetorno> pasep(const Execucao& e)
{
    std::vector<returns::LinhaInscricaoPasep> registros;
    qint64 linhas = 0;
    if (!lerArquivo(e, registros, linhas,
                    [](const textfile::Line& l, textfile::LineErrors&) { return returns::lerInscricaoPasep(l); }))
        return std::nullopt;
    // The right is asked once, and only if at least one record would write; a file with nothing to
    // write is listed without it. A missing callback counts as a refusal. No message is shown
    // here, because whoever answers the question announces the refusal.
    bool grava = false;
    for (const auto& r : registros)
        grava = grava || r.gravaPis();
    // Writing the register asks the alter right on the command's code.
    if (grava && !(e.amb.checarpermissoes && e.amb.checarpermissoes(QStringLiteral("U0000012"), kDireitoEditar)))
        return std::nullopt;

    ListagemRetorno l = listagemVazia(ModoRetorno::Pasep);
    const QString sqlUpdate = QStringLiteral("UPDATE FUNCIONARIO SET PIS_PASEP = :PIS WHERE MATRICULA = :M");
    // Both statements are created once and bound again for each record. The retaining commits and
    // rollbacks below keep the transaction they belong to.
    db::Query pessoas(e.tx, QStringLiteral("SELECT MATRICULA FROM FUNCIONARIO WHERE CPF = :CPF ORDER BY MATRICULA"));
    db::Query update(e.tx, sqlUpdate);
    qint64 contador = 0;
    for (const auto& r : registros) {
        l.linhas << linhaInscricaoPasep(r);
        if (r.gravaPis()) {
            // The numbers are collected and the query closed before the first update, so no result
            // set is open across the commits. Several register entries with the same CPF all
            // receive the PIS.
            std::vector<qint64> numeros;
            pessoas.bind(QStringLiteral("CPF"), r.cpf);
            pessoas.execute();
            while (pessoas.next())
                numeros.push_back(pessoas.value(0).toInt());
            pessoas.close();
            for (qint64 n : numeros) {
                try {
                    update.bind(QStringLiteral("PIS"), r.pis).bind(QStringLiteral("M"), n);
                    update.executeUpdate();
                    // Each person is committed separately, so the rollback in the handler undoes
                    // only the update that failed and those already made stay.
                    e.tx.commitRetaining();
                } catch (const db::Error& erro) {
                    e.tx.rollbackRetaining();
                    gravarLogPasep(e, sqlUpdate, n, erro.serverText());
                }
            }
        }
        e.progresso(++contador, qint64(registros.size()));
    }
    return l;
}

// ------------------------------------------------------------------ account opening

std::optional<ListagemRetorno> abertura(const Execucao& e)
{
    std::vector<returns::LinhaAbertura> registros;
    qint64 linhas = 0;
    if (!lerArquivo(e, registros, linhas,
                    [](const textfile::Line& l, textfile::LineErrors&) { return returns::lerLinhaAbertura(l); }))
        return std::nullopt;

    // The bonds' registrations and the persons that have a bond, read once.
    QSet<QString> matriculas;
    // Kept apart from the registrations because the two matches have different weight: the
    // person's number is enough to list a record, but not to write bank data.
    QSet<qint64> pessoas;
    {
        db::Query q(e.tx, QStringLiteral("SELECT VF.MATRICULA, VF.CD_FUNCIONA FROM FUNCIONARIO FUNC JOIN "
                                         "VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = FUNC.MATRICULA"));
        q.execute();
        while (q.next()) {
            matriculas.insert(semBrancosFinais(q.value(0).toString()));
            pessoas.insert(q.value(1).toInt());
        }
    }
    ListagemRetorno l = listagemVazia(ModoRetorno::Abertura);
    // Pointers into `registros`, valid because that vector is not changed after the read.
    // Collecting them first lets the permission be asked once, and only when there is something to
    // write.
    std::vector<const returns::LinhaAbertura*> gravar;
    qint64 contador = 0;
    for (const auto& r : registros) {
        const bool porMatricula = matriculas.contains(semBrancosFinais(r.matricula));
        const std::optional<qint64> numero = r.numeroPessoa();
        // A record that matches neither a registration nor a person with a bond is left out of the
        // listing. numeroPessoa may give no value, hence the test before it is used.
        if (porMatricula || (numero && pessoas.contains(*numero))) {
            l.linhas << linhaAbertura(r);
            // Bank data go only to a bond with that registration.
            if (porMatricula && r.abriuConta())
                gravar.push_back(&r);
        }
        e.progresso(++contador, qint64(registros.size()));
    }
    if (!gravar.empty()) {
        // A refusal ends the run without a listing, even though its lines are already built.
        if (!(e.amb.checarpermissoes && e.amb.checarpermissoes(QStringLiteral("U000010S"), kDireitoEditar)))
            return std::nullopt;
        try {
            db::Query u(e.tx, QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET BANCO = '001', AGENCIA = :AG, CONTA = :CT "
                                             "WHERE MATRICULA = :M"));
            // Updates follow the order of the file, so when a registration appears twice the later
            // record stays. The single commit comes after the loop: if one update fails, none of
            // the accounts is changed.
            for (const returns::LinhaAbertura* r : gravar) {
                u.bind(QStringLiteral("AG"), r->agencia).bind(QStringLiteral("CT"), r->conta);
                u.bind(QStringLiteral("M"), r->matricula);
                u.executeUpdate();
            }
            e.tx.commitRetaining();
        } catch (const db::Error& erro) {
            e.tx.rollbackRetaining();
            e.mostrar(QStringLiteral("Erro"),
                      QStringLiteral("Não foi possível gravar os dados bancários; nada foi gravado.\r")
                          + erro.serverText(),
                      data::MessageSink::Icon::Error);
            return std::nullopt;
        }
    }
    l.linhas << legendaAbertura();
    return l;
}

} // namespace retorno_banco_impl
} // namespace

using namespace retorno_banco_impl;

// Must agree with the switch in executarRetornoDoArquivo: a mode given a branch there is reported
// as available only if it is listed here or accepted by ehModoDesconto.
bool modoDisponivel(ModoRetorno modo)
{
    if (ehModoDesconto(modo))
        return true;
    switch (modo) {
    case ModoRetorno::PasepFopag:
    case ModoRetorno::Pasep:
    case ModoRetorno::Abertura:
    case ModoRetorno::PagamentoBB:
    case ModoRetorno::PagamentoCX:
    case ModoRetorno::AnaliseConsigBB:
        return true;
    default:
        return false;
    }
}

// Gives code outside this unit the name that gravarLogPasep uses, from the same function, so the
// two cannot drift apart.
QString nomeLogPasep(const QDate& dia)
{
    return nomeLog(dia);
}

QString clienteRetorno(db::Transaction& tx)
{
    db::Query q(tx, QStringLiteral("SELECT RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
    q.execute();
    return q.next() ? q.value(0).toString() : QString();
}

namespace {

// Opens no file itself and does the checks and the competence query common to the modes. Text-file
// errors and currency overflow that reach it become messages; other exceptions, such as a failed
// query outside a branch's own try block, leave this function.
std::optional<ListagemRetorno> executarRetornoDoArquivo(const AmbienteRetorno& amb, const PedidoRetorno& pedido)
{
    if (pedido.arquivo.trimmed().isEmpty()) {
        amb.mensagens->show(data::kAttentionTitle, QStringLiteral("Informe o caminho do arquivo."),
                            data::MessageSink::Icon::Warning);
        return std::nullopt;
    }
    // A name that leads nowhere is missing; anything else is opened once by the reader, which
    // says what it is (a folder, a FIFO, unreadable, too large).
    if (!QFileInfo::exists(pedido.arquivo)) {
        amb.mensagens->show(data::kAttentionTitle, QStringLiteral("Arquivo Inexistente."),
                            data::MessageSink::Icon::Warning);
        return std::nullopt;
    }
    // The transaction pointer is dereferenced without a test, as it is required. Year and month
    // start empty and are filled by the query below.
    Execucao e{amb, pedido, *amb.tx, {}, {}};
    try {
        {
            // Year and month are joined as text, and the greatest text is the latest competence as
            // long as they have four and two digits: "202312" is below "202401". MAX returns one
            // row even for an empty table, with a null in it, hence the second test.
            db::Query q(e.tx, QStringLiteral("SELECT MAX(ANO_REF || MES_REF) ANO_MES FROM FOLHA"));
            q.execute();
            if (q.next() && !q.value(0).isNull()) {
                const QString anoMes = q.value(0).toString();
                e.ano = anoMes.left(4);
                e.mes = anoMes.mid(4, 2);
            }
        }
        switch (pedido.modo) {
        case ModoRetorno::PasepFopag:
            return pasepFopag(e);
        case ModoRetorno::Pasep:
            return pasep(e);
        case ModoRetorno::Abertura:
            return abertura(e);
        case ModoRetorno::PagamentoBB:
            return pagamento(e, returns::BancoPagamento::BancoDoBrasil);
        case ModoRetorno::PagamentoCX:
            return pagamento(e, returns::BancoPagamento::Caixa);
        case ModoRetorno::ConsigBB:
        case ModoRetorno::ConsigCEF:
        case ModoRetorno::ConsigCruzSul:
        case ModoRetorno::ComVoce:
        case ModoRetorno::DescAbs:
        case ModoRetorno::ImportaEveCsv:
            // The deduction modes have their own reader and writer and receive only the
            // competence, not the Execucao.
            return importarDescontos(amb, pedido, e.ano, e.mes);
        case ModoRetorno::AnaliseConsigBB: {
            // No branch: the file is read and the headings printed.
            std::vector<int> nada;
            qint64 linhas = 0;
            // The function passed in never gives a record, so `nada` stays empty. The read still
            // matters: a file that cannot be opened or is too large stops the run instead of
            // giving an empty listing.
            if (!lerArquivo(e, nada, linhas, [](const textfile::Line&, textfile::LineErrors&) { return std::optional<int>(); }))
                return std::nullopt;
            return listagemVazia(pedido.modo);
        }
        default:
            amb.mensagens->show(data::kAttentionTitle, QStringLiteral("Recurso ainda não disponível nesta versão."),
                                data::MessageSink::Icon::Warning);
            return std::nullopt;
        }
    } catch (const textfile::Error& erro) {
        amb.mensagens->show(QStringLiteral("Erro"), erro.message(), data::MessageSink::Icon::Error);
        return std::nullopt;
    } catch (const sys::CurrencyOverflow&) {
        // The readers refuse such amounts line by line; this is the last guard of the run.
        amb.mensagens->show(QStringLiteral("Erro"),
                            QStringLiteral("Um valor do arquivo passa do maior valor que o sistema comporta; nada foi gravado."),
                            data::MessageSink::Icon::Error);
        return std::nullopt;
    }
}

} // namespace

// The public entry. Running out of memory while handling a large file ends like the other stops,
// with a warning and no listing, instead of an exception for the caller.
std::optional<ListagemRetorno> executarRetorno(const AmbienteRetorno& amb, const PedidoRetorno& pedido)
{
    // Each writing pass rolls back on the way out.
    return sys::refusingOnOutOfMemory(
        pedido.arquivo, [&] { return executarRetornoDoArquivo(amb, pedido); },
        [&](const QString& m) -> std::optional<ListagemRetorno> {
            amb.mensagens->show(data::kAttentionTitle, m, data::MessageSink::Icon::Warning);
            return std::nullopt;
        });
}

} // namespace bank
