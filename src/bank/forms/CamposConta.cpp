#include "bank/forms/CamposConta.h"

#include "bank/ContaConvenio.h"
#include "ui/AjusteTela.h"
#include "ui/CodeLists.h"
#include "ui/TFArvore.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace bank::forms {

void aceitarComoOBancoImprime(QLineEdit* edit, int tamanho)
{
    // The bank's hyphen before the check character; the whole of it in view.
    edit->setMaxLength(tamanho + 1);
    edit->setMinimumWidth(ui::larguraParaDigitos(edit, tamanho + 1));
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, tamanho] { preencherAgenciaConta(edit, tamanho); });
    // Filled by the program (the account picker, the registered account): shown alike at once.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, tamanho] {
        if (!edit->hasFocus())
            preencherAgenciaConta(edit, tamanho);
    });
}

bool preencherAgenciaConta(QLineEdit* edit, int tamanho)
{
    const QString valor = agenciaOuConta(edit->text(), tamanho);
    if (valor.isEmpty())
        return false;
    const QString mostrado = tamanho == kTamanhoAgencia ? agenciaComDigito(valor) : contaComDigito(valor);
    if (mostrado != edit->text())
        edit->setText(mostrado);
    return true;
}

QString valorAgenciaConta(const QLineEdit* edit, int tamanho)
{
    const QString valor = agenciaOuConta(edit->text(), tamanho);
    return valor.isEmpty() ? edit->text() : valor;
}

QString recusaPastaArquivo(const QString& arquivo)
{
    const QString nome = arquivo.trimmed();
    if (nome.isEmpty())
        return {};
    const QFileInfo f(nome);
    if (f.isDir())
        return QStringLiteral("\"%1\" é uma pasta. Informe em \"Salvar em\" o nome do arquivo a gerar.")
            .arg(QDir::toNativeSeparators(nome));
    return recusaPasta(f.absolutePath());
}

QString recusaPasta(const QString& pasta)
{
    const QString nome = pasta.trimmed();
    if (nome.isEmpty() || QFileInfo(nome).isDir())
        return {};
    return QStringLiteral("A pasta \"%1\" não existe. Escolha em \"Salvar em\" uma pasta que exista e gere o "
                          "arquivo novamente.")
        .arg(QDir::toNativeSeparators(QFileInfo(nome).absoluteFilePath()));
}

namespace {
namespace camposconta_impl {

const QString kOndeCadastrar = QStringLiteral("Utilitários > Entidade > Contas bancárias da Entidade");

} // namespace camposconta_impl
} // namespace

QString dicaCampoDaConta()
{
    return QStringLiteral("Vem da conta escolhida no botão \"%1\" e não se digita. As contas da entidade são "
                          "cadastradas em %2.")
        .arg(kBotaoContas, camposconta_impl::kOndeCadastrar);
}

QString dicaCampoDaContaOuDigitado()
{
    return QStringLiteral("Preenchido pela conta escolhida no botão \"%1\", ou digitado. As contas da entidade são "
                          "cadastradas em %2.")
        .arg(kBotaoContas, camposconta_impl::kOndeCadastrar);
}

QString notaCamposDaConta(bool contaEscolhida, bool digitaveis)
{
    using camposconta_impl::kOndeCadastrar;
    if (contaEscolhida)
        return QStringLiteral("A conta escolhida no botão \"%1\" traz esse dado vazio ou incompleto do seu cadastro: "
                              "corrija-o em %2 e escolha a conta de novo.")
            .arg(kBotaoContas, kOndeCadastrar);
    if (digitaveis)
        return QStringLiteral("Digite-os ou escolha a conta no botão \"%1\", que os preenche (as contas da entidade "
                              "são cadastradas em %2).")
            .arg(kBotaoContas, kOndeCadastrar);
    return QStringLiteral("Esses dados não se digitam: escolha a conta no botão \"%1\", que os preenche (as contas "
                          "da entidade são cadastradas em %2).")
        .arg(kBotaoContas, kOndeCadastrar);
}

void preencherComConta(QWidget* form, const QString& varvore, const QString& nomeform, const ContaConvenio& conta)
{
    ui::codelists::ContaEntidade c;
    c.agencia = conta.agencia;
    c.conta = conta.conta;
    c.codConv = conta.codConv;
    c.nome = conta.descricao;
    ui::ReceptorPorNome receptor(form);
    for (const auto& [controle, valor] :
         ui::codelists::devolucaoConta(varvore, nomeform, ui::codelists::entradaConta(varvore, c)))
        receptor.receber(controle, valor);
}

} // namespace bank::forms
