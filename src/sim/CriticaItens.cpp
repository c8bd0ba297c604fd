// The critiques of the remuneration items (IR), the concessions of items (CR) and the agents'
// payroll values (AF).

#include "data/FuncaoGeral.h"
#include "data/OrdemBanco.h"
#include "sim/CriticaLeitura.h"
#include "sim/CriticaSIM.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace sim {

using detail::Cursor;
using FuncaoGeral::SqlParams;

namespace {

// Text as the database compares it: trailing blanks do not count.
QString semBrancosFinais(const QString& s) { return data::semBrancosFinais(s).toString(); }

} // namespace

// ------------------------------------------------------------------ IR

bool CriticaSIM::Critica_IR(const QString& nomeArquivo, bool critica)
{
    // Every court row of the active informed items, for the uniqueness of the court codes.
    struct Linha
    {
        qint64 provento;
        QString cdTcm;
    };
    std::vector<Linha> linhas;
    QHash<QString, std::vector<qint64>> porCodigoTcm; // CD_TCM -> the items carrying it
    QSet<qint64> proprioCodigo;                        // items whose CD_TCM is "000"
    {
        // The join keeps codes held by inactive or uninformed items out of both maps, so such an
        // item cannot make another one a duplicate. An item with several court rows comes up once
        // for each of them.
        Cursor c(m_ctx,
                 QStringLiteral("SELECT IR.CD_PROVENTO, IR.CD_TCM FROM IR_TCM_CE IR JOIN PROVENTOS P ON P.CODIGO = "
                                "IR.CD_PROVENTO WHERE P.ATIVO = 'S' AND P.INF_TCM = 'S'"),
                 {});
        while (c.next()) {
            const qint64 p = c.i(QStringLiteral("CD_PROVENTO"));
            // CD_TCM loses its trailing blanks both here and in the main loop; without that, a
            // padded code would miss its match in the map and the test against "000".
            const QString tcm = semBrancosFinais(c.s(QStringLiteral("CD_TCM")));
            porCodigoTcm[tcm].push_back(p);
            if (tcm == QLatin1String("000"))
                proprioCodigo.insert(p);
        }
    }
    // Counts the same items as the main query below, which yields one row per item, so the
    // progress ends at this total. The two filters have to change together.
    const int total = contar(QStringLiteral("SELECT COUNT(*) AS N FROM PROVENTOS WHERE ATIVO = 'S' AND INF_TCM = 'S'"), {});
    // The left join keeps items that have no court row, so that they can be reported. The NOT
    // EXISTS keeps the court row with the lowest CODIGO: with rows 4 and 9 for one item, row 4 is
    // checked here and row 9 counts only in the maps built above.
    Cursor c(m_ctx,
             QStringLiteral("SELECT P.CODIGO, P.NOME, P.TIPO, IR.CODIGO AS IR_CODIGO, IR.CD_PROVENTO, IR.CD_TCM, "
                            "IR.T_AMPARO, IR.NUM_AMPARO, IR.NUM_DECRETO, IR.CLASSIFICACAO FROM PROVENTOS P "
                            "LEFT JOIN IR_TCM_CE IR ON IR.CD_PROVENTO = P.CODIGO AND NOT EXISTS (SELECT 1 FROM IR_TCM_CE X "
                            "WHERE X.CD_PROVENTO = P.CODIGO AND X.CODIGO < IR.CODIGO) WHERE P.ATIVO = 'S' AND P.INF_TCM = 'S' ORDER BY P.CODIGO"),
             {});
    BlocoCritica b(m_arquivo, QStringLiteral("Arquivo IR"), m_p.ano, m_p.mes, m_p.versao, QStringLiteral(" Total de itens: "),
                   m_aviso);
    b.iniciar();
    progresso(nomeArquivo, 0, total, QStringLiteral("Item"));
    int atual = 0;
    while (c.next()) {
        b.novaUnidade(QString());
        const QString nome = c.s(QStringLiteral("NOME"));
        const QString prefixo = QStringLiteral("   Erro: Item ") + c.s(QStringLiteral("CODIGO")) + QLatin1Char(' ') + nome;
        const auto achado = [&](const QString& resto) { b.achado({prefixo + resto}, kE); };
        // A null IR_CODIGO means the join found no court row. The other IR columns are then null
        // too, so the field checks are skipped and the item gets this single finding.
        if (c.nulo(QStringLiteral("IR_CODIGO"))) {
            achado(QStringLiteral(" não foi cadastrado na tabela do TCM"));
        } else {
            const qint64 provento = c.i(QStringLiteral("CD_PROVENTO"));
            const QString tcm = semBrancosFinais(c.s(QStringLiteral("CD_TCM")));
            bool duplicado = false;
            // The code "000" says the item goes by its own code, so the clash is searched from
            // both sides: here a real court code against the other items, in the else branch an
            // own code against the court codes stored.
            if (tcm != QLatin1String("000")) {
                // Another item whose own code is this court code, or that carries the same code.
                // A court code that is no number names no item's own code.
                bool numero = false;
                // The code is compared as a number because items are keyed by number. If item 7
                // carries "012", this gives 12, and it is a duplicate when item 12 is marked
                // "000". The flag matters: a failed conversion returns 0, which could be mistaken
                // for an item's code.
                const qint64 comoNumero = tcm.trimmed().toLongLong(&numero);
                if (numero && comoNumero != provento && proprioCodigo.contains(comoNumero))
                    duplicado = true;
                // Rows of the item itself are passed over, so an item holding the same code in two
                // rows is not its own duplicate.
                for (qint64 outro : porCodigoTcm.value(tcm))
                    if (outro != provento)
                        duplicado = true;
            } else {
                // The own code is padded to three characters to have the form of a stored court
                // code: item 12 is looked up as "012".
                duplicado = porCodigoTcm.contains(FuncaoGeral::PadleftChar(QString::number(provento), QLatin1Char('0'), 3));
            }
            if (duplicado)
                achado(QStringLiteral(" Código Duplicado"));
            const QString amparo = c.s(QStringLiteral("T_AMPARO"));
            if (!naLista(amparo, QStringLiteral("_J_M_E_F_G_C_")))
                achado(QStringLiteral(" Valor do Campo Tipo de Amparo legal Inválido (") + amparo + QLatin1Char(')'));
            const QString numAmparo = c.s(QStringLiteral("NUM_AMPARO"));
            // The value is empty whenever this message is built, so its parentheses come out with
            // nothing between them. The decree number below works the same way.
            if (numAmparo.isEmpty())
                achado(QStringLiteral(" Valor do Campo Número do Amparo legal em Branco (") + numAmparo + QLatin1Char(')'));
            const QString decreto = c.s(QStringLiteral("NUM_DECRETO"));
            if (decreto.isEmpty())
                achado(QStringLiteral(" Valor do Campo Número do decreto (") + decreto + QLatin1Char(')'));
            const QString classe = c.s(QStringLiteral("CLASSIFICACAO"));
            const QString tipo = c.s(QStringLiteral("TIPO"));
            // The class is first checked by itself and only then against the sign of the item, so
            // one item gets at most one finding about it. A "-" item must have class B and a "+"
            // item must not: "-" with "O" is reported, "+" with "E" passes. Other values of TIPO
            // are not compared.
            if (!naLista(classe, QStringLiteral("_O_E_B_")))
                achado(QStringLiteral(" Valor do Campo Classificação Inválido (") + classe + QLatin1Char(')'));
            else if ((tipo == QLatin1String("-") && classe != QLatin1String("B"))
                     || (tipo == QLatin1String("+") && classe == QLatin1String("B")))
                achado(QStringLiteral(" Valor do Campo Classificação Inválido para o item ") + nome);
        }
        b.fimUnidade();
        progresso(nomeArquivo, ++atual, total, QStringLiteral("Item"));
    }
    b.terminar();
    // A true handed in by the caller is passed on whatever this block found, so the answer can be
    // carried from one critique to the next. The same holds for the returns of CR and AF.
    return critica || b.resultado();
}

// ------------------------------------------------------------------ CR

bool CriticaSIM::Critica_CR(const QString& nomeArquivo, bool critica)
{
    // These parameters belong to the text that condicaoVinculos returns, so the query that
    // includes the condition must also be given them. The condition tests VF in the WHERE clause,
    // which drops persons without a bond although the bond is left-joined.
    SqlParams paramsVinculos;
    const QString vinculos = condicaoVinculos(QStringLiteral("VF.VINCULO"), paramsVinculos);
    // The sector and posting sent to the court are looked up in the registers read once.
    const QString condicao = QStringLiteral(" WHERE VF.ATIVO = 'S' AND ") + vinculos;
    const detail::DadosMes& mes = dadosMes();
    const int total = mes.totalCR;

    // The items, with their court codes: the first (by CODIGO) and all of them.
    struct Item
    {
        QString codigo, nome;
        bool temTcm = false;
    };
    // Besides giving names for the messages, this map is the filter for the paid items: a code
    // missing from it is not examined further down.
    QHash<qint64, Item> itens;
    {
        Cursor c(m_ctx, QStringLiteral("SELECT P.CODIGO, P.NOME FROM PROVENTOS P WHERE P.ATIVO = 'S' AND P.INF_TCM = 'S'"), {});
        while (c.next())
            itens.insert(c.i(QStringLiteral("CODIGO")), {c.s(QStringLiteral("CODIGO")), c.s(QStringLiteral("NOME"))});
    }
    QHash<qint64, QString> primeiroTcm;     // the item's first court code, as stored
    QHash<qint64, QStringList> codigosTcm;  // every court code of the item, blanks trimmed
    {
        // The order by CODIGO is what makes the first insertion the item's first court code. The
        // query has no filter on the items, so codes of inactive items are held too, and a grant
        // of such an item still counts in the court code check at the end of the loop.
        Cursor c(m_ctx, QStringLiteral("SELECT CD_PROVENTO, CD_TCM FROM IR_TCM_CE ORDER BY CODIGO"), {});
        while (c.next()) {
            const qint64 item = c.i(QStringLiteral("CD_PROVENTO"));
            if (!primeiroTcm.contains(item))
                primeiroTcm.insert(item, c.s(QStringLiteral("CD_TCM")));
            codigosTcm[item] << semBrancosFinais(c.s(QStringLiteral("CD_TCM")));
        }
        // The mark depends on a court row being there, not on its content: an item whose CD_TCM is
        // blank still counts as registered.
        for (auto it = itens.begin(); it != itens.end(); ++it)
            it->temTcm = primeiroTcm.contains(it.key());
    }

    // The bonds in the order of the names, each with the items granted to it through their index:
    // the name index is walked (no sort), and the bonds of one name are put in the order of their
    // codes here. The items paid to each (with a value, informed to the court and active) come
    // from the month's pay rows read once.
    Cursor vinc(m_ctx,
                QStringLiteral("SELECT VF.CODIGO AS VF_CODIGO, VF.MATRICULA, VF.SETOR, VF.LOTACAO, FUNC.NOME, C.CODIGO AS "
                               "C_CODIGO, C.CONC_CD_PROVENTO, C.NUM_EXPED_CONC, C.TIPO_EXPED_CONC, C.DATA_EXPED_CONC, "
                               "C.DATA_PUBLI_CONC FROM FUNCIONARIO FUNC LEFT JOIN VINCULOS_FUNCIONARIO VF ON "
                               "VF.CD_FUNCIONA = FUNC.MATRICULA LEFT JOIN CONCESSAO_ITENS C ON C.MATRICULA = VF.MATRICULA")
                    + condicao + QStringLiteral(" ORDER BY FUNC.NOME"),
                paramsVinculos);
    // One row of a bond: the bond, and one of its grants (none for a bond without any).
    struct LinhaVinculo
    {
        qint64 vinculo = 0, setor = 0, lotacao = 0;
        QString matricula, nome;
        // The "sem" flags start as true because a row without a grant leaves the grant fields
        // untouched.
        bool semMatricula = true, semConcessao = true;
        qint64 codigo = 0, item = 0;
        QString numExped, tipoExped;
        QDate dataExped, dataPubli;
        // Null dates are flagged apart from the dates themselves, since the two cases end
        // differently: a missing date gives at most a warning, a date present but unacceptable
        // gives an error.
        bool semDataExped = true, semDataPubli = true;
    };
    // Copies the current row out of the cursor. The rows of one name are held together for sorting
    // while the cursor moves on, so they cannot be read from it later.
    const auto ler = [&vinc] {
        LinhaVinculo l;
        l.vinculo = vinc.i(QStringLiteral("VF_CODIGO"));
        l.setor = vinc.i(QStringLiteral("SETOR"));
        l.lotacao = vinc.i(QStringLiteral("LOTACAO"));
        l.matricula = vinc.s(QStringLiteral("MATRICULA"));
        l.semMatricula = vinc.nulo(QStringLiteral("MATRICULA"));
        l.nome = vinc.s(QStringLiteral("NOME"));
        l.semConcessao = vinc.nulo(QStringLiteral("C_CODIGO"));
        if (!l.semConcessao) {
            l.codigo = vinc.i(QStringLiteral("C_CODIGO"));
            l.item = vinc.i(QStringLiteral("CONC_CD_PROVENTO"));
            l.numExped = vinc.s(QStringLiteral("NUM_EXPED_CONC"));
            l.tipoExped = vinc.s(QStringLiteral("TIPO_EXPED_CONC"));
            l.semDataExped = vinc.nulo(QStringLiteral("DATA_EXPED_CONC"));
            l.semDataPubli = vinc.nulo(QStringLiteral("DATA_PUBLI_CONC"));
            l.dataExped = vinc.d(QStringLiteral("DATA_EXPED_CONC"));
            l.dataPubli = vinc.d(QStringLiteral("DATA_PUBLI_CONC"));
        }
        return l;
    };
    // The rows of one name (as the database compares names) in the order of the bonds' codes,
    // and the first row of the next name.
    std::vector<LinhaVinculo> mesmoNome;
    // Index of the first row of mesmoNome not yet handed out. When it equals the size, the group
    // is used up and the next name is read.
    size_t posicao = 0;
    // The end of a name shows only when a row of the next one has been read. That row waits here
    // and opens the next group.
    std::optional<LinhaVinculo> seguinte;
    bool fimLeitura = false;
    const auto proximaLinha = [&]() -> std::optional<LinhaVinculo> {
        // The waiting row goes out before the cursor is read again. The swap also empties
        // seguinte, which a plain move would leave set. Once the end was seen, the same path
        // returns nothing and next() is not called again.
        if (seguinte || fimLeitura) {
            std::optional<LinhaVinculo> l;
            l.swap(seguinte);
            return l;
        }
        if (vinc.next())
            return ler();
        fimLeitura = true;
        return std::nullopt;
    };
    // The rows of the next bond, false at the end.
    const auto proximoVinculo = [&](std::vector<LinhaVinculo>& linhas) {
        linhas.clear();
        if (posicao == mesmoNome.size()) {
            mesmoNome.clear();
            posicao = 0;
            std::optional<LinhaVinculo> l = proximaLinha();
            if (!l)
                return false;
            mesmoNome.push_back(std::move(*l));
            while ((l = proximaLinha())) {
                // This comparison has to agree with the ORDER BY of the query. If it told apart
                // names the database holds equal, the group would be cut short and its bonds would
                // no longer come out in the order of their codes.
                if (data::compararNomeComoBanco(l->nome, mesmoNome.front().nome) != 0) {
                    seguinte = std::move(l);
                    break;
                }
                mesmoNome.push_back(std::move(*l));
            }
            // Sorting also brings the rows of one bond together when persons share a name: bonds
            // read as 9, 4, 9 become 4, 9, 9 and are handed out in two calls. The loop below
            // relies on this adjacency.
            std::stable_sort(mesmoNome.begin(), mesmoNome.end(),
                             [](const LinhaVinculo& a, const LinhaVinculo& b) { return a.vinculo < b.vinculo; });
        }
        const qint64 vinculo = mesmoNome[posicao].vinculo;
        for (; posicao < mesmoNome.size() && mesmoNome[posicao].vinculo == vinculo; ++posicao)
            linhas.push_back(std::move(mesmoNome[posicao]));
        // True is returned with at least one row in linhas, which is why the caller may take its
        // front without a test.
        return true;
    };
    std::vector<qint64> itensPagos;
    // The bond's grants of one item: the first (by CODIGO) and how many.
    struct Concessao
    {
        qint64 codigo = 0;
        QString numExped, tipoExped;
        QDate dataExped, dataPubli;
        bool semDataExped = true, semDataPubli = true;
        int vezes = 0;
    };
    QHash<qint64, Concessao> concessoes;

    BlocoCritica b(m_arquivo, QStringLiteral("Arquivo CR"), m_p.ano, m_p.mes, m_p.versao,
                   QStringLiteral(" Total de funcionários: "), m_aviso);
    b.iniciar();
    progresso(nomeArquivo, 0, total);
    const Efeito avisoSemMarca{false, false, true, true, false};
    int atual = 0;
    std::vector<LinhaVinculo> linhas;
    while (proximoVinculo(linhas)) {
        const LinhaVinculo& vinculo = linhas.front();
        // A bond left out here opens no unit and does not advance the progress.
        if (!mes.informa(vinculo.setor, vinculo.lotacao))
            continue;
        const QString& matricula = vinculo.matricula;
        concessoes.clear();
        for (const LinhaVinculo& l : linhas) {
            if (l.semConcessao)
                continue;
            Concessao& c = concessoes[l.item];
            // The count is raised for each grant, whether or not its data is kept. For a new entry
            // the code is not compared, as nothing would be below its initial 0. Grants read as 8,
            // 3, 5 leave code 3 with its data and a count of 3.
            if (c.vezes++ == 0 || l.codigo < c.codigo) {
                c.codigo = l.codigo;
                c.numExped = l.numExped;
                c.tipoExped = l.tipoExped;
                c.semDataExped = l.semDataExped;
                c.semDataPubli = l.semDataPubli;
                c.dataExped = l.dataExped;
                c.dataPubli = l.dataPubli;
            }
        }
        b.novaUnidade(matricula.left(7) + QLatin1Char(' ') + vinculo.nome);
        itensPagos.clear();
        // A bond without a registration has no pay rows to look up; its unit is still opened and
        // closed, with no items to examine.
        if (const qint32 i = vinculo.semMatricula ? -1 : mes.indice(matricula); i >= 0)
            for (const qint32 item : mes.itens(i))
                if (itens.contains(item))
                    itensPagos.push_back(item);
        for (const qint64 codigoItem : itensPagos) {
            const Item item = itens.value(codigoItem);
            const QString codNome = item.codigo + QLatin1Char(' ') + item.nome;
            const auto concessao = concessoes.constFind(codigoItem);
            // The later checks read the data of the grant, so without one this is the item's only
            // finding. In the other direction, a grant whose item was not paid gets no checks of
            // its own.
            if (concessao == concessoes.cend()) {
                b.achado({QStringLiteral("   Erro: Item ") + codNome + QStringLiteral(" não foi concedido a esse funcionário")}, kE);
                continue;
            }
            const Concessao& conc = *concessao;
            if (!item.temTcm)
                b.achado({QStringLiteral("   Erro: Item ") + codNome + QStringLiteral(" não foi cadastrado na tabela do TCM")},
                         kENaoMarca);
            const QString evento = item.codigo + QLatin1Char('-') + item.nome;
            const QString numExped = conc.numExped;
            if (m_p.avisar && numExped.isEmpty())
                b.achado({QStringLiteral("   Aviso: Valor do Campo Número do Expediente de Concessão do Evento"),
                          QStringLiteral("          está em Branco caso não seja preenchido será adicionado o evento ") + evento,
                          QStringLiteral("          a Número do Expediente do Contrato do Funcionário")},
                         avisoSemMarca);
            const QString tipoExped = conc.tipoExped;
            // Only the first letter is judged, so a longer text starting with D passes. An empty
            // type is left to the warning below, which depends on m_p.avisar, while this error
            // does not.
            if (!tipoExped.isEmpty() && !naLista(tipoExped.left(1), QStringLiteral("_A_D_P_C_")))
                b.achado({QStringLiteral("   Erro: Valor do Campo Tipo de Expediente de Concessão inválido para o item ") + item.nome
                          + QStringLiteral(" ( ") + tipoExped.left(1) + QStringLiteral(" )")},
                         kE);
            if (m_p.avisar && tipoExped.isEmpty())
                b.achado({QStringLiteral("   Aviso: Valor do Campo Tipo de Expediente de Concessão do Evento"),
                          QStringLiteral("          está em Branco caso não seja preenchido será adicionado o evento ") + evento,
                          QStringLiteral("          a Tipo de Expediente do Contrato do Funcionário")},
                         avisoSemMarca);
            // Writes the date's text to t for the message and accepts it when it has eight
            // characters and is not below the floor. With the year first and a fixed width, text
            // order is date order: "18991231" is below "19000101" and is refused.
            const auto dataConcessao = [&](const QDate& data, const QString& piso, QString* t) {
                *t = textoDataSIM(data);
                return t->size() == 8 && !(*t < piso);
            };
            QString t;
            if (!conc.semDataExped && !dataConcessao(conc.dataExped, QStringLiteral("19000101"), &t))
                b.achado({QStringLiteral("   Erro: Valor do Campo Data do Expediente de Concessão inválida para o item ") + item.nome
                          + QStringLiteral(" ( ") + t + QStringLiteral(" )")},
                         kE);
            if (m_p.avisar && conc.semDataExped)
                b.achado({QStringLiteral("   Aviso: Valor do Campo Data do Expediente de Concessão do Evento"),
                          QStringLiteral("          está em Branco caso não seja preenchido será adicionado o evento ") + evento,
                          QStringLiteral("          a Data de Expediente do Contrato do Funcionário")},
                         kW);
            // The floor is later than for the previous date: "19050615" is accepted there and
            // refused here. The text in t is rewritten by this call, so each message shows its own
            // date.
            if (!conc.semDataPubli && !dataConcessao(conc.dataPubli, QStringLiteral("19100101"), &t))
                b.achado({QStringLiteral("   Erro: Valor do Campo Data da Publicação do Expediente de Concessão inválida para o "
                                         "item ")
                          + item.nome + QStringLiteral(" ( ") + t + QStringLiteral(" )")},
                         kE);
            if (m_p.avisar && conc.semDataPubli)
                b.achado({QStringLiteral("   Aviso: Valor do Campo Data da Publicação do Expediente de Concessão do Evento"),
                          QStringLiteral("          está em Branco caso não seja preenchido será adcionado ") + evento,
                          QStringLiteral("          a Data de Expediente do Contrato do Funcionário")},
                         kW, true);
            if (conc.vezes > 1)
                b.achado({QStringLiteral("   Erro: Chave primária Duplicada para o item ") + item.codigo + QStringLiteral(" - ")
                          + item.nome},
                         kE);
            // The bond's grants whose items carry the paid item's first court code (but "000").
            const QString cdTcm = primeiroTcm.value(codigoItem);
            // The trimmed form is needed to match codigosTcm, whose codes were trimmed when read;
            // the message keeps the code as stored.
            const QString alvo = semBrancosFinais(cdTcm);
            int mesmoCodigo = 0;
            // Each grant counts once for each time its item holds the code. With item 5 granted
            // once and item 8 twice, both under "012", the sum is 1 + 2 = 3. Items under "000" go
            // by their own codes, so sharing it is no clash.
            if (alvo != QLatin1String("000"))
                for (auto c = concessoes.cbegin(); c != concessoes.cend(); ++c)
                    mesmoCodigo += c->vezes * int(codigosTcm.value(c.key()).count(alvo));
            // The paid item's own grant already makes one, so a clash starts at two. An item
            // granted twice under one code therefore gets this error as well as the one above.
            if (mesmoCodigo > 1)
                b.achado({QStringLiteral("   Erro: Chave primária Duplicada para o item Código TCM ") + cdTcm
                          + QStringLiteral(" - ") + item.nome},
                         kE, true);
        }
        b.fimUnidade();
        progresso(nomeArquivo, ++atual, total);
    }
    b.terminar();
    return critica || b.resultado();
}

// ------------------------------------------------------------------ AF

bool CriticaSIM::Critica_AF(const QString& nomeArquivo, bool critica)
{
    // The units: registration, person and payroll type of the month's rows with a value, of a
    // payroll type other than "P", under a bond type chosen, of a bond sent to the court (the
    // bond's sector and posting): all from the month's pay rows and the bonds read once, held in
    // the order of the registrations as the database sorts them.
    const detail::DadosMes& mes = dadosMes();
    const int total = mes.totalAF;
    // The payroll rows of items marked inactive for the court, by registration (rare: each is a finding).
    QHash<QString, QStringList> inativos;
    {
        // One message is kept per payroll row, so an inactive item paid in two rows is reported
        // twice. The order by F.CODIGO sets the order of the messages within a registration.
        Cursor c(m_ctx,
                 QStringLiteral("SELECT F.MATRICULA, P.CODIGO, P.NOME FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = "
                                "F.CD_PROVENTO WHERE P.INF_TCM = 'S' AND P.ATIVO = 'N' AND F.ANO_REF = :ANO AND "
                                "F.MES_REF = :MES ORDER BY F.MATRICULA, F.CODIGO"),
                 {{QStringLiteral("ANO"), m_p.ano}, {QStringLiteral("MES"), m_p.mes}});
        while (c.next())
            inativos[c.s(QStringLiteral("MATRICULA"))]
                << QStringLiteral("    Erro: Item ") + c.s(QStringLiteral("CODIGO")) + QLatin1Char('-') + c.s(QStringLiteral("NOME"))
                       + QStringLiteral(" marcado como Inativo para o TCM e consta em folha");
    }

    BlocoCritica b(m_arquivo, QStringLiteral("Arquivo AF"), m_p.ano, m_p.mes, m_p.versao,
                   QStringLiteral(" Total de funcionários: "), m_aviso);
    b.iniciar();
    progresso(nomeArquivo, 0, total);
    int atual = 0;
    // A unit is written only with a finding, the person's name looked up then.
    detail::NomesPessoas nomes(m_ctx);
    // The index i identifies the registration throughout: its units, its text and its entry in
    // comBrancos are all reached by it.
    for (qint32 i = 0; i < qint32(mes.matriculas.size()); ++i) {
        const detail::MatriculaMes& m = mes.matriculas[size_t(i)];
        if (!(m.dados & detail::DadosMes::kInformaTcm))
            continue;
        const auto unidades = mes.unidadesDe(i);
        if (unidades.empty())
            continue;
        const auto brancos = mes.comBrancos.constFind(i);
        // The exact text matters because it is the key into inativos, filled with MATRICULA as
        // read. A hash lookup does not overlook trailing blanks as the database's comparison does.
        const QString matricula = brancos == mes.comBrancos.cend() ? mes.texto(i).toString() : *brancos;
        const bool semDadosTcm = !(m.dados & detail::DadosMes::kTemDadosTcm);
        const auto it = inativos.constFind(matricula);
        // Both conditions belong to the registration, so each of its units repeats the findings:
        // two units and one inactive item give the same message under two headings.
        for (const detail::UnidadeAF& unidade : unidades) {
            if (semDadosTcm || it != inativos.cend()) {
                b.novaUnidade(cabecalhoVinculo(matricula, nomes.nome(db::Value(unidade.pessoa))));
                if (semDadosTcm)
                    b.achado({QStringLiteral("    Erro: Funcionário não informado no cadastro do TCM")}, kE, false, true);
                if (it != inativos.cend())
                    for (const QString& l : *it)
                        b.achado({l}, kE);
                b.fimUnidade();
            }
            // Units without a finding are counted too, so the progress follows the units examined
            // and not those written.
            progresso(nomeArquivo, ++atual, total);
        }
    }
    b.terminar();
    return critica || b.resultado();
}

} // namespace sim
