/*
 * Fetches the payslip messages of one competence and payroll type from MENSAGENS_CC and picks the
 * lines one payslip prints. One query loads the whole competence and another the single row the
 * filter consults; both go by ascending CODIGO, so "first match" in the searches means the lowest
 * code. The choice itself runs in memory, over the loaded list, the consulted row and what the
 * payslip says of itself. Both models search personal, sector and organ messages in that order,
 * and differ in what the general message, the birthday and the observation do to the result.
 */
#include "payslips/MensagensContraCheque.h"

#include "payslips/FigurasContraCheque.h"

namespace payslips {

namespace {

// The order of these columns is the one lerMensagem reads by position: a column added or moved
// here must move there too.
const QString kColunasMensagem = QStringLiteral(
    "CODIGO, ANO, MES, TIPOFOLHA, MENSAGEM, MENSAGEM6, VINCULOS, FUNCIONARIO, MATRICULA, ORGAO, UNID_ORC, SETOR, "
    "DEPTO, LOTACAO, CARGO, FONTE");

// Keys and targets are trimmed, so a column filled with blanks counts as empty in semAlvo and
// compares equal to an unpadded value. The two message texts keep their blanks, as they are what
// gets printed.
MensagemCC lerMensagem(const db::Query& q)
{
    auto t = [&q](int i) { return q.value(i).toString().trimmed(); };
    MensagemCC m;
    m.codigo = q.value(0).toInt();
    m.ano = t(1);
    m.mes = t(2);
    m.tipoFolha = t(3);
    m.mensagem = q.value(4).toString();
    m.mensagem6 = q.value(5).toString();
    m.vinculos = t(6);
    m.funcionario = t(7);
    m.matricula = t(8);
    m.orgao = t(9);
    m.unidOrc = t(10);
    m.setor = t(11);
    m.depto = t(12);
    m.lotacao = t(13);
    m.cargo = t(14);
    m.fonte = t(15);
    return m;
}

// The personal message: the consulted row's bond types, when it has them, must be
// the message's own; then the bond or the person (model 6: both).
const MensagemCC* mensagemPessoal(const std::vector<MensagemCC>& todas, const std::optional<MensagemCC>& corrente,
                          const AlvoMensagem& a, bool ambos)
{
    const QString pessoa = QString::number(a.pessoa);
    for (const MensagemCC& m : todas) {
        // The two lists compare as whole texts, not code by code: a consulted row with "1,2"
        // passes over a message with "1,2,3". No consulted row, or one without bond types, rules
        // out nothing.
        if (corrente && !corrente->vinculos.isEmpty() && m.vinculos != corrente->vinculos)
            continue;
        // The empty test comes first because most targets may be blank: a message without a bond
        // must not match a payslip whose bond is empty.
        const bool vinculo = !m.matricula.isEmpty() && m.matricula == a.matricula;
        const bool daPessoa = !m.funcionario.isEmpty() && m.funcionario == pessoa;
        // The pointer returned points into `todas`, so the list must outlive its use and not grow
        // meanwhile.
        if (ambos ? (vinculo && daPessoa) : (vinculo || daPessoa))
            return &m;
    }
    return nullptr;
}

const MensagemCC* mensagemSetor(const std::vector<MensagemCC>& todas, const AlvoMensagem& a)
{
    // Without this, an unknown sector (empty number) would match the messages that name no sector.
    if (a.numeroSetor.isEmpty())
        return nullptr;
    for (const MensagemCC& m : todas)
        if (m.setor == a.numeroSetor && listaTemVinculo(m.vinculos, a.tipoVinculo))
            return &m;
    return nullptr;
}

const MensagemCC* mensagemOrgao(const std::vector<MensagemCC>& todas, const AlvoMensagem& a)
{
    // The same guard as for the sector. The organ compares as text, so "1" does not find a message
    // stored for "01"; the caller pads it.
    if (a.orgao.isEmpty())
        return nullptr;
    for (const MensagemCC& m : todas)
        if (m.orgao == a.orgao && listaTemVinculo(m.vinculos, a.tipoVinculo))
            return &m;
    return nullptr;
}

// The general message: only when the consulted row aims at nobody; then the first
// message of the competence that aims at nobody (never another bond's own message).
const MensagemCC* mensagemGeral(const std::vector<MensagemCC>& todas, const std::optional<MensagemCC>& corrente)
{
    // No consulted row at all lets the general message through; one with a target shuts it out,
    // even when nothing else was found.
    if (corrente && !corrente->semAlvo())
        return nullptr;
    for (const MensagemCC& m : todas)
        if (m.semAlvo())
            return &m;
    return nullptr;
}

} // namespace

// `vinculos` is not a target here: a message that only lists bond types still counts as aimed at
// nobody.
bool MensagemCC::semAlvo() const
{
    for (const QString* s : {&funcionario, &matricula, &orgao, &unidOrc, &setor, &depto, &lotacao, &cargo, &fonte})
        if (!s->isEmpty())
            return false;
    return true;
}

std::vector<MensagemCC> mensagensCompetencia(db::Transaction& tx, const QString& ano, const QString& mes,
                                             const QString& tipoFolha)
{
    // The searches in memory take the first match, so this ORDER BY decides which message wins.
    db::Query q(tx, QStringLiteral("SELECT ") + kColunasMensagem
                        + QStringLiteral(" FROM MENSAGENS_CC WHERE ANO = :ANO AND MES = :MES AND TIPOFOLHA = :TIPO "
                                         "ORDER BY CODIGO"));
    q.bind(QStringLiteral("ANO"), ano);
    q.bind(QStringLiteral("MES"), mes);
    q.bind(QStringLiteral("TIPO"), tipoFolha);
    q.execute();
    std::vector<MensagemCC> r;
    while (q.next())
        r.push_back(lerMensagem(q));
    return r;
}

std::optional<MensagemCC> carregaMensagem(db::Transaction& tx, const QString& ano, const QString& mes,
                                          const QString& tipoFolha, const FiltroMensagens& f)
{
    data::CondicaoFiltro c;
    // The advanced lists and the basic edits exclude each other: with `avancado` set, whatever was
    // typed in the edits is ignored.
    if (f.avancado) {
        const std::pair<const char*, const data::FiltroLista*> listas[] = {
            {"MATRICULA", &f.matriculas}, {"ORGAO", &f.orgaos}, {"LOTACAO", &f.lotacoes}, {"CARGO", &f.cargos},
            {"DEPTO", &f.deptos},         {"SETOR", &f.setores}, {"FONTE", &f.fontes}};
        for (const auto& [coluna, lista] : listas)
            c.append(data::condicaoLista(QString::fromLatin1(coluna), *lista,
                                         QStringLiteral("MSG_") + QString::fromLatin1(coluna), true));
    } else {
        const std::pair<const char*, const QString*> basicos[] = {
            {"FUNCIONARIO", &f.funcionario}, {"MATRICULA", &f.matricula}, {"SETOR", &f.setor},
            {"ORGAO", &f.orgao},             {"CARGO", &f.cargo},         {"FONTE", &f.fonte},
            {"LOTACAO", &f.lotacao},         {"DEPTO", &f.depto},         {"UNID_ORC", &f.unidOrc}};
        // A blank edit adds no condition. A sector typed as " 0101 " adds " AND SETOR =
        // :MSG_SETOR" with the value "0101".
        for (const auto& [coluna, texto] : basicos)
            if (!texto->trimmed().isEmpty()) {
                // The prefix keeps these parameter names apart from ANO, MES and TIPO, bound in
                // the same statement.
                const QString nome = QStringLiteral("MSG_") + QString::fromLatin1(coluna);
                c.sql += QStringLiteral(" AND ") + QString::fromLatin1(coluna) + QStringLiteral(" = :") + nome;
                c.params.emplace_back(nome, texto->trimmed());
            }
    }
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 ") + kColunasMensagem
                        + QStringLiteral(" FROM MENSAGENS_CC WHERE ANO = :ANO AND MES = :MES AND TIPOFOLHA = :TIPO")
                        + c.sql + QStringLiteral(" ORDER BY CODIGO"));
    q.bind(QStringLiteral("ANO"), ano);
    q.bind(QStringLiteral("MES"), mes);
    q.bind(QStringLiteral("TIPO"), tipoFolha);
    for (const auto& [nome, valor] : c.params)
        q.bind(nome, valor);
    q.execute();
    if (!q.next())
        return std::nullopt;
    return lerMensagem(q);
}

QStringList mensagemModelo2(const std::vector<MensagemCC>& todas, const std::optional<MensagemCC>& corrente,
                            const AlvoMensagem& a)
{
    // The birthday line stands alone and spares the search.
    if (a.aniversario)
        return {QStringLiteral("Feliz Aniversário")};
    const MensagemCC* m = mensagemPessoal(todas, corrente, a, false);
    if (!m)
        m = mensagemSetor(todas, a);
    if (!m)
        m = mensagemOrgao(todas, a);
    if (!m)
        m = mensagemGeral(todas, corrente);
    return m ? QStringList{m->mensagem} : QStringList{};
}

QStringList mensagemModelo6(const std::vector<MensagemCC>& todas, const std::optional<MensagemCC>& corrente,
                            const AlvoMensagem& a, const QString& observacao)
{
    QStringList linhas;
    // Here `ambos` is true: a message for the bond alone or for the person alone does not count as
    // personal.
    const MensagemCC* m = mensagemPessoal(todas, corrente, a, true);
    if (!m)
        m = mensagemSetor(todas, a);
    if (!m)
        m = mensagemOrgao(todas, a);
    if (m)
        linhas << m->mensagem6;
    // The general message comes as a further line; without one, what was found stays.
    if (const MensagemCC* g = mensagemGeral(todas, corrente))
        linhas << g->mensagem6;
    if (a.aniversario)
        linhas = QStringList{QStringLiteral("Feliz Aniversário")};
    // Comes last so that the observation also beats the birthday line; each replaces all the lines
    // before it.
    if (!observacao.isEmpty())
        linhas = QStringList{observacao};
    return linhas;
}

} // namespace payslips
