// The entry point of the layer checks: each check links one layer's libraries whole, so a call from a lower layer
// into a higher one is an undefined symbol and the build stops there.
int main() {
    return 0;
}
