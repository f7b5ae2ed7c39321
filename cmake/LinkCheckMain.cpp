// The entry point of the link checks: each check links one module's library whole with only the libraries of the
// modules it uses, so a call outside the module table is an undefined symbol and the build stops there.
int main() {
    return 0;
}
