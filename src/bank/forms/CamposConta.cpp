#include "bank/forms/CamposConta.h"

#include "bank/ContaConvenio.h"
#include "ui/AjusteTela.h"
#include "ui/CodeLists.h"
#include "ui/TFArvore.h"

#include <QLineEdit>

namespace bank::forms {

void aceitarComoOBancoImprime(QLineEdit* edit, int tamanho)
{
    // The bank's hyphen before the check character; the whole of it in view.
    edit->setMaxLength(tamanho + 1);
    edit->setMinimumWidth(ui::larguraParaDigitos(edit, tamanho + 1));
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, tamanho] { preencherAgenciaConta(edit, tamanho); });
}

bool preencherAgenciaConta(QLineEdit* edit, int tamanho)
{
    const QString valor = agenciaOuConta(edit->text(), tamanho);
    if (valor.isEmpty())
        return false;
    if (valor != edit->text())
        edit->setText(valor);
    return true;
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
